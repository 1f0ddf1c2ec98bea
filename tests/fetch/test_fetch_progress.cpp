#include "tools/fetch/fetch_progress.h"

#include <gtest/gtest.h>

TEST(FetchProgress, OneLineRedrawnOnATerminalAndNothingElsewhere) {
    QString text;
    QTextStream stream(&text);
    {
        FetchProgress bar(stream, true, 4);
        bar.show(1, "C1_CP_FGM_SPIN 2001-02-01", 1500000, 3000000);
        stream.flush();
        EXPECT_EQ(text,
                  "\r[######..................] 1/4  C1_CP_FGM_SPIN 2001-02-01  1.5 MB of 3.0 MB");
        const qsizetype firstWidth = text.size() - 1;

        // A shorter line blanks what the longer one left; the bar grows with the steps done.
        text.clear();
        bar.show(3, "CL_SP_AUX 2001-02-01", 0, -1);
        stream.flush();
        EXPECT_TRUE(text.startsWith("\r[##################......] 3/4  CL_SP_AUX 2001-02-01"));
        EXPECT_EQ(text.size() - 1, firstWidth);
        text.clear();
    }
    // Leaving clears the line so that the summary starts at its beginning.
    stream.flush();
    EXPECT_TRUE(text.startsWith('\r'));
    EXPECT_TRUE(text.endsWith('\r'));
    EXPECT_TRUE(text.mid(1, text.size() - 2).trimmed().isEmpty());

    // Off a terminal (a log file, a pipe) nothing is drawn.
    QString quiet;
    QTextStream log(&quiet);
    {
        FetchProgress bar(log, false, 4);
        bar.show(1, "C1_CP_FGM_SPIN 2001-02-01", 10, 100);
    }
    log.flush();
    EXPECT_TRUE(quiet.isEmpty());
}

TEST(FetchProgress, ByteTextsInDecimalUnits) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 B"}, {999, "999 B"}, {1000, "1 kB"}, {340000, "340 kB"}, {1234567, "1.2 MB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(byteText(bytes), QString(text)) << bytes;
}
