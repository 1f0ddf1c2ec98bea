// GSE to GSM of the truth file against published reference values.

#include "tools/synth/gsm_frame.h"
#include "tools/synth/synth_time.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace synth;

// Each row pairs a GSE vector with its expected GSM form at one instant; x agrees in every row, as
// the rotation is about the shared x axis.
TEST(GsmFrame, ReferenceVectors) {
    struct Row {
        const char* time;
        Vec3 gse, gsm;
        double tolerance; // relative to the vector's length
    } rows[] = {
        {"2019-12-25T21:20:00.000Z", {775, 10, -10}, {775, 11.70357713, -7.93890939}, 1e-5},
        {"2019-12-23T14:53:20.000Z", {245, -102, 251}, {245, -83.8552, 257.6302}, 1e-5},
        {"2014-08-29T15:32:13.811Z", {-6.6, 4.05437055, -0.64193415}, {-6.6, 3.4, -2.3}, 1e-4},
        {"2004-03-10T12:00:00.000Z", {0, 0, 1}, {0, -0.228975, 0.973433}, 1e-5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.time);
        int64_t ms = 0;
        ASSERT_TRUE(parseIsoTime(r.time, &ms));
        const Vec3 got = multiply(gseToGsm(ms), r.gse);
        // Tolerance scales with the vector: the first row's length is about 775.13, so each
        // component may be off by about 0.0078.
        const double length = std::sqrt(dot(r.gse, r.gse));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], r.gsm[i], r.tolerance * length);
    }
}
