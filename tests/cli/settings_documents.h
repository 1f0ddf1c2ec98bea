#pragma once

// Settings documents as the window writes them: the document type line, the root and the given
// children, indented by one blank per level.

#include <QByteArray>
#include <QString>

namespace toran::test {

inline QByteArray settingsDocument(const QByteArray& children) {
    return QByteArrayLiteral(
               "<!DOCTYPE TORANmomentsCaaML>\n<toranmoments>\n <version>0.7.4.6</version>\n") +
           children + QByteArrayLiteral("</toranmoments>\n");
}

// Every element with every attribute, values chosen so that no two fields share one.
inline QByteArray completeSettingsChildren() {
    return " <begin_time year=\"2001\" month=\"2\" day=\"1\" doy=\"32\" time=\"12:00:00\"/>\n"
           " <end_time year=\"2001\" month=\"2\" day=\"3\" doy=\"34\" time=\"13:30:00\"/>\n"
           " <data scn=\"3\" toran1=\"1\" toran2=\"2\" potential=\"4\" auxGSE=\"5\" fgmB=\"6\"/>\n"
           " <files toran1=\"/d/leea.cef\" toran2=\"/d/heea.cef\" potential=\"/d/efw.cef\" "
           "auxGSE=\"/d/aux.cef\" fgmB=\"/d/fgm.cef\"/>\n"
           " <setup sensor=\"H1H2B\" coord=\"B-field aligned\"/>\n"
           " <pot_corr offset1=\"1.5\" offset2=\"2\" units=\"0\" onoff=\"1\"/>\n"
           " <output out_dir=\"/tmp/out\" mom_filename=\"m.cef\"/>\n"
           " <includes n=\"1\" v=\"0\" q=\"1\" h=\"0\" vpara=\"1\" vperp=\"0\" qpara=\"1\" "
           "qperp=\"0\" hpara=\"1\" hperp=\"0\" p=\"1\" t=\"0\" tpara=\"1\" tperp=\"0\" j=\"1\" "
           "jpara=\"0\" jperp=\"1\" b=\"0\" scp=\"1\"/>\n"
           " <filters quality=\"1\" WHI=\"0\" EFW=\"1\" stats=\"0\" datastream=\"1\"/>\n"
           " <res_int_en state=\"1\" scp_type=\"1\" type=\"1\" low=\"10.5\" high=\"200\"/>\n"
           " <res_int_pl state=\"1\" low=\"2\" high=\"14\"/>\n";
}

} // namespace toran::test
