#include "output/moments_title.h"

#include "vocabulary/vocabulary.h"

#include <QStringList>

namespace {

// The product part of an archive dataset identifier such as C1_CP_TRN_3DXPL: its fourth
// "_"-separated part, or nothing when it has fewer parts.
QString productPart(const QString& datasetId) {
    const QStringList parts = datasetId.split(u'_');
    return parts.size() > 3 ? parts.at(3) : QString();
}

} // namespace

MomentsTitle momentsTitle(const QString& id1, const QString& id2, int sensorCombination) {
    const bool have1 = !id1.isEmpty();
    const bool have2 = !id2.isEmpty();
    QString spacecraft;
    QString product;
    if (have1 || have2) {
        const QString& spacecraftSource = have1 ? id1 : id2;
        spacecraft = spacecraftSource.left(2) + u' ';
        if (have1 && have2)
            product = productPart(id1) + QStringLiteral(" + ") + productPart(id2);
        else
            product = productPart(have1 ? id1 : id2);
    }
    const QString sensor = sensorCombinationToStr(sensorCombination);

    MomentsTitle t;
    t.title = spacecraft + QStringLiteral("TORAN ") + sensor + QStringLiteral(" [") + product +
              QStringLiteral("] Moments");
    t.fieldNamePrefix = sensor + QStringLiteral(" [") + product + u']';
    // A pitch-angle product carries both sensors already combined at 2-s resolution.
    for (const char* pitchProduct : {"PITCH_FULL", "PITCH_3D"}) {
        if (id1.contains(QLatin1String(pitchProduct), Qt::CaseSensitive)) {
            t.fieldNamePrefix =
                QStringLiteral("2-sec Moments (from ") + QLatin1String(pitchProduct) + u')';
            t.title = QStringLiteral("TORAN ") + t.fieldNamePrefix;
            break;
        }
    }
    return t;
}
