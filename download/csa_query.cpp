/*
 * Builds the archive's request URLs and reads its inventory replies. csaDatasetId turns a product
 * code and a spacecraft into a data set identifier. csaProductUrl and csaInventoryUrl place that
 * identifier and the interval, written by csaTimeText, under the base URL's path.
 * parseInventoryCsv turns the CSV reply to the inventory query into one InventoryInterval per row.
 */
#include "download/csa_query.h"

#include "download/archive_query.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUrlQuery>

QString csaDatasetId(const QString& code, int spacecraft) {
    // Uppercase only: "C3_CP_FGM_SPIN" passes as a full identifier, while "c3_cp_fgm_spin" does
    // not.
    static const QRegularExpression fullId(QStringLiteral("^(C[1-4]|CL)_[A-Z0-9_]+$"));
    if (spacecraft < 1 || spacecraft > 4)
        return {};
    // Every distribution code the data tab offers.
    static const QStringList distributions{"3DRL",  "3DRH",    "3DXL",    "3DXH",     "3DXPL",
                                           "3DXPH", "3DXLARL", "3DXLARH", "3DXPLARL", "3DXPLARH"};
    // A distribution code becomes the TRN PSD data set of that spacecraft. Codes not in this list
    // are looked up in the legacy table before the full-identifier pattern is tried.
    if (distributions.contains(code))
        return QStringLiteral("C%1_CP_TRN_%2_PSD").arg(spacecraft).arg(code);
    const QString legacy = datasetIdForCode(code, spacecraft);
    if (!legacy.isEmpty())
        return legacy;
    return fullId.match(code).hasMatch() ? code : QString();
}

QString csaTimeText(const QDateTime& time) {
    // The time is converted to UTC first, so a local time is sent as its UTC equivalent.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

namespace {

QUrl withPath(const QUrl& base, const QString& tail) {
    QUrl url = base;
    QString path = url.path();
    while (path.endsWith('/'))
        path.chop(1);
    url.setPath(path + tail);
    return url;
}

} // namespace

QUrl csaProductUrl(const QUrl& base, const QString& datasetId, const QDateTime& start,
                   const QDateTime& end, ArchiveFormat format) {
    QUrl url = withPath(base, QStringLiteral("/csa-sl-tap/data"));
    QUrlQuery query;
    query.addQueryItem("RETRIEVAL_TYPE", "product");
    query.addQueryItem("DATASET_ID", QString::fromLatin1(QUrl::toPercentEncoding(datasetId)));
    query.addQueryItem("START_DATE", csaTimeText(start));
    query.addQueryItem("END_DATE", csaTimeText(end));
    query.addQueryItem("DELIVERY_FORMAT", format == ArchiveFormat::Cdf ? "CDF" : "CEF");
    // Asks for the whole interval in one delivery.
    query.addQueryItem("DELIVERY_INTERVAL", "all");
    url.setQuery(query);
    return url;
}

QUrl csaInventoryUrl(const QUrl& base, const QString& datasetId, const QDateTime& start,
                     const QDateTime& end) {
    // The identifier is quoted into ADQL: anything but the identifier alphabet could change the
    // query, so such an identifier never gets here (csaDatasetId) and is refused again.
    static const QRegularExpression safeId(QStringLiteral("^[A-Za-z0-9_]+$"));
    // A refused identifier is replaced by an empty one, so nothing outside the identifier alphabet
    // reaches the quoted ADQL.
    const QString id = safeId.match(datasetId).hasMatch() ? datasetId : QString();
    const QString adql =
        QStringLiteral("SELECT start_time,end_time,num_instances FROM csa.v_dataset_inventory "
                       "WHERE dataset_id='%1' AND start_time>='%2' AND start_time<'%3' AND "
                       "num_instances>0 ORDER BY start_time")
            .arg(id, csaTimeText(start), csaTimeText(end));
    QUrl url = withPath(base, QStringLiteral("/csa-sl-tap/tap/sync"));
    const QByteArray query =
        "REQUEST=doQuery&LANG=ADQL&FORMAT=CSV&QUERY=" + QUrl::toPercentEncoding(adql);
    // The query is already percent-encoded, and StrictMode keeps setQuery from changing that
    // encoding.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

namespace {

// Splits on every comma, then trims each field and removes one pair of surrounding double quotes.
QStringList csvFields(const QByteArray& line) {
    QStringList fields;
    for (QByteArray field : line.split(',')) {
        field = field.trimmed();
        if (field.size() >= 2 && field.startsWith('"') && field.endsWith('"'))
            field = field.mid(1, field.size() - 2);
        fields << QString::fromUtf8(field);
    }
    return fields;
}

// The TAP service writes "2001-02-01 00:00:00.000" or the ISO form with "T" and "Z".
QDateTime parseArchiveTime(QString text) {
    // "2001-02-01 00:00:00.000" becomes "2001-02-01T00:00:00.000". A trailing Z is dropped and the
    // zone is set to UTC afterwards, so the digits are read as UTC rather than converted.
    text.replace(' ', 'T');
    if (text.endsWith('Z'))
        text.chop(1);
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return {};
    time.setTimeZone(QTimeZone::utc());
    return time;
}

} // namespace

bool parseInventoryCsv(const QByteArray& csv, const QString& datasetId,
                       QList<InventoryInterval>* rows, QString* error) {
    QList<QByteArray> lines = csv.split('\n');
    // Trimming also removes the "\r" of CRLF lines, and blank lines are then dropped.
    for (QByteArray& line : lines)
        line = line.trimmed();
    lines.removeAll(QByteArray());
    if (lines.isEmpty()) {
        *error = QStringLiteral("The archive's inventory reply is empty");
        return false;
    }
    const QStringList header = csvFields(lines.first());
    // Columns are found by their names in the header, so the reply may list them in any order.
    const qsizetype startCol = header.indexOf("start_time");
    const qsizetype endCol = header.indexOf("end_time");
    const qsizetype countCol = header.indexOf("num_instances");
    if (startCol < 0 || endCol < 0 || countCol < 0) {
        *error = QStringLiteral("The archive's inventory reply is not the expected table");
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = csvFields(lines[i]);
        InventoryInterval row;
        row.datasetId = datasetId;
        row.start = parseArchiveTime(fields.value(startCol));
        row.end = parseArchiveTime(fields.value(endCol));
        bool countOk = false;
        // A missing column in a short row gives an empty string, which fails as a time or a count.
        row.instances = fields.value(countCol).toInt(&countOk);
        if (!row.start.isValid() || !row.end.isValid() || !countOk) {
            *error = QStringLiteral("Line %1 of the archive's inventory reply does not read: %2")
                         .arg(i + 1)
                         .arg(QString::fromUtf8(lines[i].left(120)));
            return false;
        }
        rows->append(row);
    }
    return true;
}
