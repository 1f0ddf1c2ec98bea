#pragma once

// What a CDF file's own data types say about its zVariables that the reading interface (shared
// with CEF) does not: which hold times (CDF_EPOCH, CDF_EPOCH16, CDF_TIME_TT2000, handed out as
// CDF_EPOCH milliseconds), and which hold one record for the whole file (no record variance, the
// counterpart of a CEF variable whose values the header gives).

#include <QString>
#include <vector>

struct CdfTraits {
    std::vector<bool> time; // by variable index of the reader
    std::vector<bool> once;
    bool isTime(int index) const {
        return index >= 0 && std::size_t(index) < time.size() && time[std::size_t(index)];
    }
    bool isOnce(int index) const {
        return index >= 0 && std::size_t(index) < once.size() && once[std::size_t(index)];
    }
};

// The traits of the file's zVariables; empty when it cannot be read as CDF.
CdfTraits readCdfTraits(const QString& fileName);
