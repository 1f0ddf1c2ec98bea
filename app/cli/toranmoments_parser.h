#pragma once

// Reader of the XML settings files (document type "TORANmomentsCaaML", root "toranmoments"):
// collects the attribute values of the known elements into plain fields. Unknown elements and
// attributes are passed over, so files of other versions still load.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

class QIODevice;
class QXmlStreamReader;

class ToranmomentsParser {
public:
    // A value the file does not give: the offset and integration-limit texts start as this number
    // written in decimal, the integration states and the energy integration type as the number.
    static constexpr int kAbsent = -123456789;

    ToranmomentsParser();

    // Reads a whole settings document. Returns true when the document was well formed to its end
    // and declares or uses no entities beyond XML's predefined ones; otherwise errorString() gives
    // the line, column and reason, and the fields hold what was read before it (callers refuse
    // such a file rather than apply part of it).
    bool parse(QIODevice* device);
    bool parse(const QByteArray& document);
    QString errorString() const { return errorString_; }

    // Stores the attributes of one element; always true.
    bool startElement(QStringView name, const QXmlStreamAttributes& attributes);

    // Whether a text or integer field was given by the file (is not the absent-value marker).
    static bool isGiven(const QString& text);
    static bool isGiven(int value) { return value != kAbsent; }

    // "files"
    QString fileToran1, fileToran2, filePotential, fileAuxGSE, fileFGM;
    // "setup"
    QString setupSensor, setupCoord;
    // "pot_corr"
    QString potOffset1, potOffset2;
    int potOffset2units = 0; // 0 = energy bins, 1 = eV
    // "filters"
    int filterQua = 0, filterWHI = 0, filterEFW = 0, filterSta = 0, filterDS = 0;
    // "output"; the format is "cdf" or absent (CEF)
    QString outputDir, outputFile, outputFormat;
    // "includes"
    int outInclN = 0, outInclV = 0, outInclQ = 0, outInclH = 0, outInclP = 0, outInclT = 0;
    int outInclVpara = 0, outInclVperp = 0, outInclQpara = 0, outInclQperp = 0;
    int outInclHpara = 0, outInclHperp = 0, outInclTpara = 0, outInclTperp = 0;
    int outInclJ = 0, outInclJpara = 0, outInclJperp = 0, outInclScP = 0, outInclB = 0;
    // "pot_corr" switch
    int onoff = 0;
    // "res_int_en"
    QString int_en_low, int_en_high;
    int int_en_state = kAbsent, int_en_type = kAbsent, int_en_scp_type = 0;
    // "res_int_pl"
    QString int_pl_low, int_pl_high;
    int int_pl_state = kAbsent;
    // "data": indexes of the download tab's spacecraft and product selectors
    int dataD_SCN = 0, dataD_TORAN1 = 0, dataD_TORAN2 = 0, dataD_POT = 0, dataD_AUX = 0,
        dataD_FGM = 0;
    // "begin_time", "end_time"
    QString timeBegin, timeEnd;
    int yearBegin = 0, yearEnd = 0, doyBegin = 0, doyEnd = 0, dayBegin = 0, dayEnd = 0,
        monthBegin = 0, monthEnd = 0;

private:
    bool readAll(QXmlStreamReader& reader);

    QString errorString_;
};
