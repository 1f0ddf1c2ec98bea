// The text renderer: exponent and caret rewriting, and where texts land for each alignment.
#include "plot/plot_text.h"
#include "plot/qsi_plot.h"
#include "plot_test_support.h"

#include <gtest/gtest.h>

#include <utility>

#include <QPainter>

namespace {

TEST(PlotTextRewrite, ExponentLabelsBecomePowersOfTen) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"1e+05", "10<sup>5</sup>"},  {"1e-05", "10<sup>-5</sup>"},
        {"1e+12", "10<sup>12</sup>"}, {"1e-12", "10<sup>-12</sup>"},
        {"2e+05", "2e+05"},           {"1e+005", "1e+005"},
        {"1.0e+05", "1.0e+05"},       {"100", "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewriteExponentLabel(QString::fromLatin1(c.in)), QString::fromLatin1(c.out))
            << c.in;
}

TEST(PlotTextRewrite, CaretsBecomeSuperscripts) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"cm^-3", "cm<sup>-3</sup>"},
        {"A/m^2", "A/m<sup>2</sup>"},
        {"km s^-1", "km s<sup>-1</sup>"},
        {"x^{10}", "x<sup>10</sup>"},
        {"x^{10} y", "x<sup>10</sup> y"},
        {"m^2 s^-2", "m<sup>2</sup> s<sup>-2</sup>"},
        {"energy (eV)", "energy (eV)"},
        {"x^{10", "x<sup>10</sup>"}, // no closing brace: the rest is raised
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewriteCaretSuperscripts(QString::fromLatin1(c.in)), QString::fromLatin1(c.out))
            << c.in;
}

TEST(PlotTextRewrite, MalformedCaretsEndWithoutCaretsLeft) {
    for (const char* in : {"^", "a^", "^{", "x^{", "^^^", "^-", "a^{b^{c", "^{^}", "^-^^"}) {
        const QString out = rewriteCaretSuperscripts(QString::fromLatin1(in));
        EXPECT_FALSE(out.contains(QLatin1Char('^'))) << in << " -> " << out.toStdString();
    }
}

class PlotTextDraw : public ::testing::Test {
protected:
    static constexpr int kOriginX = 200, kOriginY = 50;

    // Draws one text at the origin of a white page and returns the page.
    QImage draw(bool gui, const QString& text, int alignment, int process,
                QSizeF* size = nullptr) const {
        QsiPlot engine(400, 100, QString(), -1, gui);
        QImage page(400, 100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setPen(Qt::black);
        painter.translate(kOriginX, kOriginY);
        const QSizeF drawn =
            engine.drawRichText(text, engine.fontLabels, alignment, &painter, process);
        if (size != nullptr)
            *size = drawn;
        return page;
    }
};

TEST_F(PlotTextDraw, AlignmentPlacesPlainTextAroundTheOrigin) {
    const QString text = QStringLiteral("HHHH");
    QSizeF size;
    const QRect start = plottest::inkBounds(draw(false, text, 0, 0, &size));
    ASSERT_FALSE(start.isEmpty());
    const double width = size.width();
    EXPECT_NEAR(start.left(), kOriginX, 3);
    EXPECT_NEAR(start.center().y(), kOriginY, size.height() / 2);

    const QRect end = plottest::inkBounds(draw(false, text, 1, 0));
    EXPECT_NEAR(end.right(), kOriginX, 3);
    EXPECT_LE(end.right(), kOriginX + 1);

    const QRect centred = plottest::inkBounds(draw(false, text, 2, 0));
    EXPECT_NEAR((centred.left() + centred.right()) / 2.0, kOriginX, 3);

    const QRect shifted = plottest::inkBounds(draw(false, text, 7, 0));
    EXPECT_NEAR(shifted.left(), kOriginX + width, 3);
    EXPECT_EQ(shifted.width(), start.width());
}

TEST_F(PlotTextDraw, PlainTextIgnoresRewriting) {
    // Without rich-text layout the caret is drawn literally: the text is wider than its
    // rewritten form would be and sits on one baseline.
    QSizeF literal, caretless;
    draw(false, QStringLiteral("cm^-3"), 0, 2, &literal);
    draw(false, QStringLiteral("cm-3"), 0, 0, &caretless);
    EXPECT_GT(literal.width(), caretless.width());
}

TEST_F(PlotTextDraw, RichTextRaisesSuperscripts) {
    // The bottom of the last character: on the baseline in plain text, raised as a superscript.
    auto lastColumnBottom = [](const QImage& page) {
        const QRect ink = plottest::inkBounds(page);
        int bottom = -1;
        for (int x = ink.right(); x >= ink.right() - 1; --x)
            for (int y = ink.top(); y <= ink.bottom(); ++y)
                if ((page.pixel(x, y) & 0xffffff) != 0xffffff)
                    bottom = std::max(bottom, y);
        return bottom;
    };
    const QImage plain = draw(true, QStringLiteral("HH2"), 0, 0);
    const QImage raised = draw(true, QStringLiteral("HH^2"), 0, 2);
    const QRect plainInk = plottest::inkBounds(plain);
    ASSERT_FALSE(plainInk.isEmpty());
    EXPECT_NEAR(lastColumnBottom(plain), plainInk.bottom(), 1);
    EXPECT_LT(lastColumnBottom(raised), plottest::inkBounds(raised).bottom() - 2);
}

TEST_F(PlotTextDraw, RichTextCentresVertically) {
    QSizeF size;
    const QRect ink = plottest::inkBounds(draw(true, QStringLiteral("10^{5}"), 2, 2, &size));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), kOriginY - size.height() / 2 - 1);
    EXPECT_LE(ink.bottom(), kOriginY + size.height() / 2 + 1);
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, kOriginX, 4);
}

TEST_F(PlotTextDraw, BothPathsGiveTheTextsRealSize) {
    // The size is the text's own line, without layout margins: both paths agree, and the ink
    // lies inside the box centred on the origin.
    for (const char* text : {"12:00:00", "2001-03-01", "Hg"}) {
        QSizeF plain, rich;
        const QRect plainInk = plottest::inkBounds(draw(false, QLatin1String(text), 2, 0, &plain));
        const QRect richInk = plottest::inkBounds(draw(true, QLatin1String(text), 2, 0, &rich));
        EXPECT_NEAR(rich.height(), plain.height(), 3.0) << text;
        EXPECT_NEAR(rich.width(), plain.width(), 3.0) << text;
        for (const auto& [ink, size] : {std::pair(plainInk, plain), std::pair(richInk, rich)}) {
            EXPECT_GE(ink.top(), kOriginY - size.height() / 2 - 1) << text;
            EXPECT_LE(ink.bottom(), kOriginY + size.height() / 2 + 1) << text;
            EXPECT_GT(ink.height(), size.height() / 2) << text;
        }
    }
}

TEST_F(PlotTextDraw, UnclosedBraceStillDraws) {
    const QRect ink = plottest::inkBounds(draw(true, QStringLiteral("x^{10"), 0, 2));
    EXPECT_FALSE(ink.isEmpty());
}

} // namespace

TEST(PlotLogAxisLabels, DecadesReadAsPowersOfTen) {
    // An energy axis of 1 to 26000 eV drawn with rich text: its decades are set as 10^n, as the
    // colour bar's are, not as "1e+04".
    QsiPlot engine(400, 300, QString(), -1, true);
    engine.setBackgroundColor(Qt::white);
    engine.setLayout(1, 1, QString(), QString());
    engine.setScaleTypeY(0, 0, 1);
    engine.setPlotAxisLimits(0, 0, 0.0, 1.0, 1.0, 26000.0);
    engine.drawFrame(0, 0, true);
    engine.setNumTicksY(0, 0, 4, 9);
    int decades = 0;
    for (const QsiPlot::DrawnText& t : engine.drawnTexts()) {
        if (!t.text.startsWith(QLatin1String("1e+")))
            continue;
        ++decades;
        // "10" and a raised digit are narrower than the five characters of "1e+04".
        EXPECT_LT(t.box.width(), engine.measureText(t.text, engine.fontTicks, 0).width() - 3.0)
            << t.text.toStdString();
    }
    EXPECT_GE(decades, 4);
}
