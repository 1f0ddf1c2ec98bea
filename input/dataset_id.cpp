/*
 * Classifies a dataset identifier by case-sensitive substring tests. returnSpacecraftNumber picks
 * the spacecraft from a "C<n>_CP" or "C<n>_PP" marker. checkForFileType first picks an instrument
 * group by its marker, then a product code by the markers within that group. Tests run in a fixed
 * order and the first match wins, so an identifier holding several markers takes the one tested
 * earliest.
 */
#include "input/dataset_id.h"

#include "vocabulary/product_codes.h"

#include <initializer_list>

namespace {

// True as soon as any pattern occurs anywhere in id. An empty pattern list gives false.
bool containsAny(const QString& id, std::initializer_list<const char*> patterns) {
    for (const char* pattern : patterns) {
        if (id.contains(QLatin1String(pattern), Qt::CaseSensitive))
            return true;
    }
    return false;
}

} // namespace

int returnSpacecraftNumber(const QString& id) {
    // Spacecraft 1 is tested first, so an identifier holding both "C1_CP" and "C3_PP" counts as
    // spacecraft 1.
    if (containsAny(id, {"C1_CP", "C1_PP"}))
        return 1;
    if (containsAny(id, {"C2_CP", "C2_PP"}))
        return 2;
    if (containsAny(id, {"C3_CP", "C3_PP"}))
        return 3;
    if (containsAny(id, {"C4_CP", "C4_PP"}))
        return 4;
    return kSpacecraftUnknown;
}

int checkForFileType(const QString& id) {
    // The group is decided before any product marker is tested. A TRN identifier with none of the
    // listed product markers is unknown, even if it also holds "EFW" or "FGM".
    if (containsAny(id, {"TRN"})) {
        if (containsAny(id, {"_3DRL_", "_3DXL_", "_3DXPL_", "_3DXLARL_", "_3DXPLARL_", "_CP3DRL_"}))
            return kProductLEEA;
        if (containsAny(id, {"_3DRH_", "_3DXH_", "_3DXPH_", "_3DXLARH_", "_3DXPLARH_", "_CP3DRH_"}))
            return kProductHEEA;
        if (containsAny(id, {"_PITCH_FULL_", "_PITCH_3D_"}))
            return kProductTwoSensor;
        return kProductUnknown;
    }
    if (containsAny(id, {"EFW"})) {
        if (containsAny(id, {"_EFW_L3_P", "_PP_EFW"}))
            return kProductPotentialL3;
        if (containsAny(id, {"_EFW_L2_P"}))
            return kProductPotentialL2;
        return kProductUnknown;
    }
    if (containsAny(id, {"FGM"})) {
        // "_SPIN" is tested before "_FULL_", so an FGM identifier holding both gives
        // kProductFieldSpin.
        if (containsAny(id, {"_SPIN", "_PP_FGM"}))
            return kProductFieldSpin;
        if (containsAny(id, {"_FULL_"}))
            return kProductFieldFull;
        return kProductUnknown;
    }
    if (containsAny(id, {"CL_SP_AUX"}))
        return kProductAux;
    return kProductUnknown;
}
