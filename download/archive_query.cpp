#include "download/archive_query.h"

#include "vocabulary/status_codes.h"

#include <QUrl>

QString datasetIdForCode(const QString& code, int spacecraft) {
    struct Row {
        const char* code;
        const char* id;
    };
    // "3DXH" keeps the archive's historical identifier without the "D".
    static const Row rows[] = {
        {"3DRL", "C%1_CP_TRN_CP3DRL_PSD"},   {"3DRH", "C%1_CP_TRN_CP3DRH_PSD"},
        {"3DXL", "C%1_CP_TRN_CP3DXL_PSD"},   {"3DXH", "C%1_CP_TRN_CP3XH_PSD"},
        {"3DXPL", "C%1_CP_TRN_CP3DXPL_PSD"}, {"3DXPH", "C%1_CP_TRN_CP3DXPH_PSD"},
        {"EFW_L3_P", "C%1_CP_EFW_L3_P"},     {"EFW_L2_P", "C%1_CP_EFW_L2_P"},
        {"CL_SP_AUX", "CL_SP_AUX"},          {"FGM_SPIN", "C%1_CP_FGM_SPIN"},
    };
    for (const Row& row : rows) {
        if (code == QLatin1String(row.code)) {
            const QString id = QString::fromLatin1(row.id);
            return id.contains("%1") ? id.arg(spacecraft) : id;
        }
    }
    return {};
}

int downloadDataPrep(QString scnStr, QString fileToran1, QString fileToran2, QString filePotential,
                     QString fileAuxGSE, QString fileMagField, QString timeRange, QString userName,
                     QString passWord, QString* request) {
    static const QStringList spacecraftNames{"C1", "C2", "C3", "C4"};
    const int spacecraft = static_cast<int>(spacecraftNames.indexOf(scnStr)) + 1;
    if (spacecraft < 1)
        return -1;

    // Each slot takes only the products listed for it; anything else leaves the slot empty.
    const auto slotId = [spacecraft](const QString& code, const char* kind) {
        const QString id = datasetIdForCode(code, spacecraft);
        return id.contains(QLatin1String(kind)) ? id : QString();
    };
    const QString toran1 = slotId(fileToran1, "_TRN_");
    const QString toran2 = slotId(fileToran2, "_TRN_");
    QStringList ids;
    for (const QString& id : {toran1, toran2, slotId(filePotential, "_EFW_"),
                              slotId(fileAuxGSE, "_AUX"), slotId(fileMagField, "_FGM_")}) {
        if (!id.isEmpty())
            ids << id;
    }

    // The credentials are free text typed by the user: encoded, so that a "&" or "#" in a
    // password cannot cut the query short or spill into the other parameters.
    const QString user = QString::fromLatin1(QUrl::toPercentEncoding(userName));
    const QString pass = QString::fromLatin1(QUrl::toPercentEncoding(passWord));
    // The range comes from editable text as well; encoded like the rest.
    const QString range = QString::fromLatin1(QUrl::toPercentEncoding(timeRange));
    if (request != nullptr) {
        *request = "/caa_query/?uname=" + user + "&pwd=" + pass + "&dataset_id=" + ids.join(',') +
                   "&nonotify=1&time_range=" + range;
    }
    return (toran1.isEmpty() && toran2.isEmpty()) ? kStatusNoToranFiles : kStatusOk;
}

bool credentialsAcceptable(const QString& userName, const QString& passWord) {
    return userName.size() > 1 && passWord.size() > 1;
}

QString archiveTimeRange(const QString& startDate, const QString& startTime,
                         const QString& stopDate, const QString& stopTime) {
    return startDate + "T" + startTime + "Z/" + stopDate + "T" + stopTime + "Z";
}
