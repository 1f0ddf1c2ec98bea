/*
 * Advances through CEF data records and turns one variable's values into the caller's type.
 * readRecord drives the scanner over the mapping, keeps the current record as spans into it, and
 * releases mapped memory before that record. The numeric getDataValue overloads share
 * convertValues, which reads either the variable's header values or its span of the current
 * record. A readRecord(false) reads ahead, and the next readRecord(true) returns that read's
 * status without scanning again, so a caller can peek one record. Output buffers must hold as many
 * values as the variable yields.
 */
#include "input/cef_number_parse.h"
#include "input/read_cef.h"
#include "vocabulary/status_codes.h"

#include <algorithm>
#include <vector>

int ReadCef::readRecord(bool updateNext) {
    // A look-ahead is pending: record_ already holds that record, so only its saved status is
    // returned.
    if (updateNext && dontUpdate_ == 0) {
        // The record read ahead by readRecord(false) is handed out now.
        dontUpdate_ = -1;
        return lookAheadStatus_;
    }
    if (!headerRead_)
        return kStatusFail;
    int status = scanner_.next(record_);
    // The record is emptied so the value getters fail instead of converting the zeros past the
    // cut.
    if (file_.cutShort()) {
        // Another program shortened the file under us: what follows the cut reads as zeros.
        problem_ = QStringLiteral("the file was cut short while it was being read");
        record_.values.clear();
        record_.base = nullptr;
        status = kStatusFail;
    }
    if (!updateNext) {
        dontUpdate_ = 0;
        lookAheadStatus_ = status;
    }
    // Everything before the current record is done with.
    const std::size_t keepFrom = record_.base != nullptr
                                     ? static_cast<std::size_t>(record_.base - file_.data())
                                     : scanner_.position();
    file_.releaseBefore(keepFrom);
    return status;
}

bool ReadCef::recordValues(int index, const CefValueSpan*& first, int64_t& count) const {
    if (!validIndex(index) || record_.values.empty())
        return false;
    const CefVariable& v = header_.variables[index];
    const int64_t available = static_cast<int64_t>(record_.values.size());
    // offset is the index of the variable's first value in the record. With offset 5 and count 3
    // the record needs 8 values. Comparing against available - offset avoids overflowing offset +
    // count.
    if (v.offset < 0 || v.valueCount > available - v.offset)
        return false; // the record is shorter than the header says
    first = record_.values.data() + v.offset;
    count = v.valueCount;
    return true;
}

template <typename T, typename Convert>
int ReadCef::convertValues(int index, T* out, Convert convert) {
    if (out == nullptr || !validIndex(index))
        return kStatusFail;
    const CefVariable& v = header_.variables[index];
    // Writes one value per header piece, so the buffer must hold dataPieces.size() values here.
    if (v.dataInHeader) {
        // Values given once in the header hold for every record.
        for (const std::string& piece : v.dataPieces)
            *out++ = convert(piece.data(), piece.data() + piece.size());
        return kStatusOk;
    }
    const CefValueSpan* first = nullptr;
    int64_t count = 0;
    if (!recordValues(index, first, count))
        return kStatusFail;
    const char* base = record_.base;
    for (int64_t k = 0; k < count; ++k) {
        const CefValueSpan& s = first[k];
        // Each span is an offset and length relative to record_.base, converted only now.
        out[k] = convert(base + s.offset, base + s.offset + s.length);
    }
    return kStatusOk;
}

int ReadCef::getDataValue(int index, int16_t* value) {
    return convertValues(index, value, [](const char* b, const char* e) {
        // The int from toInt is narrowed without a range check.
        return static_cast<int16_t>(cef::toInt(b, e));
    });
}

int ReadCef::getDataValue(int index, int* value) {
    return convertValues(index, value,
                         [](const char* b, const char* e) { return cef::toInt(b, e); });
}

int ReadCef::getDataValue(int index, float* value) {
    return convertValues(index, value,
                         [](const char* b, const char* e) { return cef::toReal<float>(b, e); });
}

int ReadCef::getDataValue(int index, double* value) {
    return convertValues(index, value,
                         [](const char* b, const char* e) { return cef::toReal<double>(b, e); });
}

int ReadCef::getDataValue(int index, QString* value) {
    if (value == nullptr || !validIndex(index))
        return kStatusFail;
    const CefVariable& v = header_.variables[index];
    if (v.dataInHeader) {
        if (v.dataPieces.empty())
            return kStatusFail;
        *value = QString::fromStdString(v.dataPieces.front());
        return kStatusOk;
    }
    // Only the first value of the variable, as written (a record time, a text).
    if (record_.values.empty() || v.offset >= static_cast<int64_t>(record_.values.size()))
        return kStatusFail;
    const CefValueSpan& s = record_.values[static_cast<std::size_t>(v.offset)];
    *value = QString::fromUtf8(record_.base + s.offset, static_cast<qsizetype>(s.length));
    return kStatusOk;
}

int ReadCef::getDataEpoch(int index, QString* value) {
    return getDataValue(index, value);
}

int ReadCef::getDataValueDelta(int index, int which, float* value) {
    if (value == nullptr || !validIndex(index))
        return kStatusFail;
    const CefVariable& v = header_.variables[index];
    QString delta;
    if (which == 1)
        delta = v.meta.DELTA_PLUS;
    else if (which == -1)
        delta = v.meta.DELTA_MINUS;
    else
        return kStatusFail;
    const int64_t n = v.valueCount;
    // A text with an underscore and no comma is taken as a variable name; a number like 0.5 falls
    // through as a constant.
    if (!delta.contains(QLatin1Char(',')) && delta.contains(QLatin1Char('_'))) {
        // The deltas are the values of the named variable in the current record (or its
        // header values); a single value applies to every element.
        const int other = getVariableNumber(delta);
        if (other < 0)
            return kStatusFail;
        // Sized by the other variable's value count; a variable with no values makes this fail.
        std::vector<float> values(static_cast<std::size_t>(std::max(getValueCount(other), 0)));
        if (values.empty() || getDataValue(other, values.data()) != kStatusOk)
            return kStatusFail;
        for (int64_t k = 0; k < n; ++k)
            value[k] = static_cast<std::size_t>(k) < values.size() ? values[k] : values[0];
        return kStatusOk;
    }
    // Constants: one per element, or one for all.
    const QStringList pieces = delta.split(QLatin1Char(','));
    for (int64_t k = 0; k < n; ++k) {
        // "0.1,0.2" gives one delta per element, and any element past the list reuses the first
        // piece.
        const QByteArray text = (k < pieces.size() ? pieces[k] : pieces[0]).trimmed().toLatin1();
        value[k] = cef::toReal<float>(text.constData(), text.constData() + text.size());
    }
    return kStatusOk;
}
