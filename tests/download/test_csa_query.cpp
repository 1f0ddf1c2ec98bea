/*
 * Checks the helpers that turn a product code and spacecraft number into a dataset id, build the
 * product and inventory request URLs, and read the inventory reply as CSV. The URL tests parse the
 * built URLs back with QUrlQuery, so they pin down each query item rather than the exact encoded
 * text. The CSV tests pass byte strings straight to parseInventoryCsv, which fills a caller's list
 * and error text and returns whether the reply was a usable table.
 */
#include "download/csa_query.h"

#include <QTimeZone>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Builds a whole-hour UTC time, so expected values compare equal to parsed ones whatever the
// machine's zone.
QDateTime utc(int y, int m, int d, int h = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc());
}

} // namespace

TEST(CsaQuery, ProductCodesMapToTheIdentifiersTheFilesCarry) {
    struct Row {
        const char* code;
        int spacecraft;
        const char* id;
    };
    // Short codes gain the "C<n>_CP_..." prefix of the given spacecraft. A code that is already a
    // full id passes through when its prefix matches the spacecraft, and CL_SP_AUX ignores the
    // spacecraft. An unknown code, spacecraft 5 and a code carrying a quote all give an empty id.
    const Row rows[] = {
        {"3DXPH", 1, "C1_CP_TRN_3DXPH_PSD"},
        {"3DRL", 3, "C3_CP_TRN_3DRL_PSD"},
        {"3DXH", 2, "C2_CP_TRN_3DXH_PSD"},
        {"3DXPLARL", 1, "C1_CP_TRN_3DXPLARL_PSD"},
        {"3DXLARH", 4, "C4_CP_TRN_3DXLARH_PSD"},
        {"EFW_L3_P", 4, "C4_CP_EFW_L3_P"},
        {"FGM_SPIN", 2, "C2_CP_FGM_SPIN"},
        {"CL_SP_AUX", 3, "CL_SP_AUX"},
        {"C2_CP_TRN_PITCH_FULL", 2, "C2_CP_TRN_PITCH_FULL"},
        {"NOPE", 1, ""},
        {"3DXPH", 5, ""},
        {"C1_X' OR 1=1", 1, ""},
    };
    // The streamed code labels which row failed.
    for (const Row& row : rows)
        EXPECT_EQ(csaDatasetId(row.code, row.spacecraft), QString(row.id)) << row.code;
}

TEST(CsaQuery, ProductAndInventoryUrlsHaveTheArchiveForm) {
    const QUrl base("http://127.0.0.1:8080/");
    const QUrl product = csaProductUrl(base, "C1_CP_TRN_3DXPH_PSD", utc(2001, 2, 1),
                                       utc(2001, 2, 2), ArchiveFormat::Cdf);
    EXPECT_EQ(product.path(), "/csa-sl-tap/data");
    const QUrlQuery query(product);
    EXPECT_EQ(query.queryItemValue("RETRIEVAL_TYPE"), "product");
    EXPECT_EQ(query.queryItemValue("DATASET_ID"), "C1_CP_TRN_3DXPH_PSD");
    // Times travel as ISO 8601 with a trailing Z, so 2001-02-01 midnight UTC becomes
    // "2001-02-01T00:00:00Z".
    EXPECT_EQ(query.queryItemValue("START_DATE"), "2001-02-01T00:00:00Z");
    EXPECT_EQ(query.queryItemValue("END_DATE"), "2001-02-02T00:00:00Z");
    EXPECT_EQ(query.queryItemValue("DELIVERY_FORMAT"), "CDF");
    EXPECT_EQ(query.queryItemValue("DELIVERY_INTERVAL"), "all");
    // Only the format enum changes between the two calls, so this isolates its mapping to the
    // DELIVERY_FORMAT text.
    EXPECT_EQ(QUrlQuery(csaProductUrl(base, "CL_SP_AUX", utc(2001, 2, 1), utc(2001, 2, 2),
                                      ArchiveFormat::Cef))
                  .queryItemValue("DELIVERY_FORMAT"),
              "CEF");

    const QUrl inventory =
        csaInventoryUrl(base, "C1_CP_FGM_SPIN", utc(2001, 2, 1), utc(2001, 2, 3));
    EXPECT_EQ(inventory.path(), "/csa-sl-tap/tap/sync");
    // The ADQL text travels percent-encoded: no blank, quote or comparison sign in the URL.
    const QByteArray encoded = inventory.toEncoded();
    for (const char c : {' ', '\'', '<', '>'})
        EXPECT_EQ(encoded.indexOf(c), -1) << c;
    const QUrlQuery inv(inventory);
    EXPECT_EQ(inv.queryItemValue("REQUEST"), "doQuery");
    EXPECT_EQ(inv.queryItemValue("LANG"), "ADQL");
    EXPECT_EQ(inv.queryItemValue("FORMAT"), "CSV");
    // Fully decoded, the query shows a half-open window: start_time at or after the first bound
    // and strictly before the second. Rows with num_instances 0 are excluded and the rest are
    // ordered by start.
    EXPECT_EQ(inv.queryItemValue("QUERY", QUrl::FullyDecoded),
              "SELECT start_time,end_time,num_instances FROM csa.v_dataset_inventory WHERE "
              "dataset_id='C1_CP_FGM_SPIN' AND start_time>='2001-02-01T00:00:00Z' AND "
              "start_time<'2001-02-03T00:00:00Z' AND num_instances>0 ORDER BY start_time");
}

TEST(CsaQuery, InventoryCsvReadsRowsAndAnEmptyResult) {
    QList<InventoryInterval> rows;
    QString error;
    // The reply mixes CRLF endings, a space-separated time with a ".0" fraction and quoted ISO
    // times with milliseconds. Every row takes its datasetId from the argument, not from the CSV.
    ASSERT_TRUE(parseInventoryCsv("start_time,end_time,num_instances\r\n"
                                  "2001-02-01 00:00:00.0,2001-02-02 00:00:00.0,21600\r\n"
                                  "\"2001-02-02T00:00:00Z\",\"2001-02-02T12:30:00.500Z\",7\r\n",
                                  "C1_CP_FGM_SPIN", &rows, &error))
        << qPrintable(error);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].datasetId, "C1_CP_FGM_SPIN");
    EXPECT_EQ(rows[0].start, utc(2001, 2, 1));
    EXPECT_EQ(rows[0].end, utc(2001, 2, 2));
    EXPECT_EQ(rows[0].instances, 21600);
    // "12:30:00.500Z" is 12:00 plus 1800 s plus 500 ms.
    EXPECT_EQ(rows[1].end, utc(2001, 2, 2, 12).addSecs(1800).addMSecs(500));
    EXPECT_EQ(rows[1].instances, 7);

    rows.clear();
    // A header with no data rows is a valid empty result, not an error.
    EXPECT_TRUE(parseInventoryCsv("start_time,end_time,num_instances\n", "X", &rows, &error));
    EXPECT_TRUE(rows.isEmpty());

    // Column order follows the header.
    ASSERT_TRUE(parseInventoryCsv("num_instances,start_time,end_time\n"
                                  "3,2001-02-01T00:00:00Z,2001-02-01T06:00:00Z\n",
                                  "X", &rows, &error));
    // value(0) gives a default row instead of failing when nothing was parsed. The list was empty
    // before this call, so index 0 is this reply's row.
    EXPECT_EQ(rows.value(0).instances, 3);
}

TEST(CsaQuery, InventoryRepliesThatAreNotTheTableAreErrors) {
    // Each reply must fail with a nonempty error: no bytes, an HTML error page, an impossible date
    // (month 13, day 45) and a non-numeric instance count.
    const QByteArray replies[] = {
        "",
        "<html><body>Internal error</body></html>",
        "start_time,end_time,num_instances\n2001-13-45 00:00:00,2001-02-02 00:00:00,1\n",
        "start_time,end_time,num_instances\n2001-02-01 00:00:00,2001-02-02 00:00:00,many\n",
    };
    for (const QByteArray& reply : replies) {
        QList<InventoryInterval> rows;
        QString error;
        EXPECT_FALSE(parseInventoryCsv(reply, "X", &rows, &error)) << reply.constData();
        EXPECT_FALSE(error.isEmpty());
    }
}
