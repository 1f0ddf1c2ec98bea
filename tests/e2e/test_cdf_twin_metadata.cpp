// The CDF form of a generated product carries the archive's file-level texts as the archive
// writes them in CDF: without the blank the CEF reader keeps after each header token.

#include "e2e_support.h"

#include "input/read_file.h"

#include <gtest/gtest.h>

using synth::Product;

TEST(CdfTwinMetadata, FileLevelTextsWithoutTheCefTokenBlank) {
    synth::SynthConfig c = e2e::baseConfig(2, {Product::Heea3d, Product::Aux});
    const e2e::Generated cef = e2e::generate(QStringLiteral("twin_meta_cef"), c);
    c.format = synth::OutputFormat::Cdf;
    const e2e::Generated cdf = e2e::generate(QStringLiteral("twin_meta_cdf"), c);
    for (Product product : c.products) {
        ReadFile a, b;
        ASSERT_EQ(a.open(cef.files.path(product)), 100);
        ASSERT_EQ(a.readHeader(), 100);
        ASSERT_EQ(b.open(cdf.files.path(product)), 100);
        ASSERT_EQ(b.readHeader(), 100);
        ASSERT_FALSE(a.getDATASET_TITLE().trimmed().isEmpty());
        EXPECT_EQ(b.getDATASET_TITLE(), a.getDATASET_TITLE().trimmed());
        EXPECT_EQ(b.getDATASET_ID(), a.getDATASET_ID());
        for (const char* name : {"OBSERVATORY", "EXPERIMENT"}) {
            const QString key = QLatin1String(name);
            ASSERT_FALSE(a.getGlobalAttr(key).trimmed().isEmpty()) << name;
            EXPECT_EQ(b.getGlobalAttr(key), a.getGlobalAttr(key).trimmed()) << name;
        }
    }
}
