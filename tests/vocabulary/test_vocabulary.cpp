#include "input/dataset_id.h"
#include "vocabulary/vocabulary.h"

#include <gtest/gtest.h>
#include <string>

TEST(Vocabulary, SensorCombinationTextsAreExact) {
    EXPECT_EQ(getSensorCombination("leea"), -100);
    EXPECT_EQ(getSensorCombination("LEEA"), 0);
    EXPECT_EQ(getSensorCombination("Overlap 2-sec"), 12);
    EXPECT_EQ(getSensorCombination(nullptr), -100);
    EXPECT_EQ(sensorCombinationToStr(11), QStringLiteral("H1H2B"));
    EXPECT_TRUE(sensorCombinationToStr(12).isEmpty());
    EXPECT_TRUE(sensorCombinationToStr(-100).isEmpty());
    // Every text of codes 0..11 maps back to its code.
    for (int code = 0; code <= 11; ++code)
        EXPECT_EQ(getSensorCombination(sensorCombinationToStr(code).toLatin1().constData()), code);
}

TEST(Vocabulary, CoordinateSystemTexts) {
    EXPECT_EQ(getCoordinateSystem("Sensor"), 0);
    EXPECT_EQ(getCoordinateSystem("SENSOR"), 0);
    EXPECT_EQ(getCoordinateSystem("B-field aligned"), 3);
    EXPECT_EQ(getCoordinateSystem("gse"), -100);
    char cs[kCoordinateTextSize] = "x", frame[kCoordinateTextSize] = "y",
         label[kCoordinateTextSize] = "z";
    coordinateSystemToStr(0, cs, frame, label);
    EXPECT_STREQ(label, "Instrument");
    EXPECT_STREQ(frame, "vector>inst_xyz");
    EXPECT_STREQ(cs, "INSTRUMENT>Instrument frame");
    coordinateSystemToStr(7, cs, frame, label); // out of range: nothing written
    EXPECT_STREQ(label, "Instrument");
}

TEST(Vocabulary, StatusMessages) {
    char message[kStatusMessageSize];
    EXPECT_EQ(statusHandler(-8, message), -100);
    EXPECT_STREQ(message, "Unexpected error");
    EXPECT_EQ(statusHandler(5, message), -100);
    EXPECT_STREQ(message, "Unexpected error");
    EXPECT_EQ(statusHandler(-36, message), 100);
    EXPECT_STREQ(message,
                 "A second TORAN file is not needed since the first file contains both sensors");
    EXPECT_EQ(statusHandler(-25, message), 100);
    EXPECT_STREQ(message, "The magetic field file is not for the correct spacecraft");
}

TEST(DatasetId, SpacecraftAndProductCodes) {
    struct Case {
        const char* id;
        int spacecraft;
        int type;
    } cases[] = {
        {"C1_CP_TRN_3DXPH_PSD", 1, 1},
        {"C3_CP_TRN_3DXPL_PSD", 3, 0},
        {"C2_CP_TRN_PITCH_FULL_PSD", 2, 20},
        {"C4_CP_EFW_L3_P", 4, 100},
        {"C2_CP_EFW_L2_P", 2, 101},
        {"C1_CP_FGM_SPIN", 1, 102},
        {"C1_CP_FGM_FULL_ISR2", 1, 103},
        {"C1_CP_FGM_FULL", 1, -1},
        {"CL_SP_AUX", -100, 104},
        {"c1_cp_trn_3dxph_psd", -100, -1},
        {"C1_CP_TRN_MOMENTS", 1, -1},
        {"C1_PP_EFW", 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(returnSpacecraftNumber(QString::fromLatin1(c.id)), c.spacecraft);
        EXPECT_EQ(checkForFileType(QString::fromLatin1(c.id)), c.type);
    }
}

// The first instrument group found decides, and within it the first product pattern: patterns
// are plain substrings, so they may sit anywhere in the identifier.
TEST(DatasetId, FirstGroupAndFirstPatternDecide) {
    struct Case {
        const char* id;
        int spacecraft;
        int type;
    } cases[] = {
        {"C1_CP_TRN_3DXH_3DXL_PSD", 1, 0},      // LEEA patterns before HEEA
        {"C2_CP_TRN_3DXPH_PITCH_3D_PSD", 2, 1}, // HEEA before pitch-angle
        {"C3_CP_TRN_EFW_L3_P", 3, -1},          // TRN decides: no EFW step
        {"C4_CP_EFW_FGM_SPIN", 4, -1},          // EFW decides: no FGM step
        {"C1_CP_FGM_CL_SP_AUX", 1, -1},         // FGM decides: no AUX step
        {"X_C3_PP_TRN_CP3DRL_", 3, 0},          // anywhere in the text
        {"C4_CP_C1_CP_EFW_L2_P", 1, 101},       // C1 is tested before C4
        {"", -100, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(returnSpacecraftNumber(QString::fromLatin1(c.id)), c.spacecraft);
        EXPECT_EQ(checkForFileType(QString::fromLatin1(c.id)), c.type);
    }
}
