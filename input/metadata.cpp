/*
 * Answers a by-name lookup of one text in a variable description by scanning a table that pairs
 * each attribute name with the address of its field. The table lets both readers share one
 * name-to-field mapping. SIZES stays outside the table because only some callers may ask for it.
 */
#include "input/metadata.h"

QString variableMetaDataField(const variableMetaData& m, const QString& name, bool acceptSizes) {
    // The names in the table are distinct, so their order does not change the result. The table
    // holds pointers into m, so it is valid only for this call.
    const struct {
        const char* name;
        const QString* field;
    } fields[] = {{"NAME", &m.NAME},
                  {"PARAMETER_TYPE", &m.PARAMETER_TYPE},
                  {"PROPERTY", &m.PROPERTY},
                  {"UNITS", &m.UNITS},
                  {"SCALEMIN", &m.SCALEMIN},
                  {"SCALEMAX", &m.SCALEMAX},
                  {"SCALETYP", &m.SCALETYP},
                  {"FILLVAL", &m.FILLVAL},
                  {"LABLAXIS", &m.LABLAXIS},
                  {"LABEL_1", &m.LABEL_1},
                  {"LABEL_2", &m.LABEL_2},
                  {"VALUE_TYPE", &m.VALUE_TYPE},
                  {"DISPLAYTYPE", &m.DISPLAYTYPE},
                  {"DEPEND_0", &m.DEPEND_0},
                  {"DEPEND_1", &m.DEPEND_1},
                  {"DEPEND_2", &m.DEPEND_2},
                  {"DEPEND_3", &m.DEPEND_3},
                  {"REPRESENTATION_1", &m.REPRESENTATION_1},
                  {"DELTA_PLUS", &m.DELTA_PLUS},
                  {"DELTA_MINUS", &m.DELTA_MINUS},
                  {"FIELDNAM", &m.FIELDNAME},
                  {"VAR_TYPE", &m.VAR_TYPE},
                  {"ENTITY", &m.ENTITY}};
    for (const auto& f : fields) {
        if (name == QLatin1String(f.name))
            return *f.field;
    }
    // When acceptSizes is false, "SIZES" falls through like any unknown name and gives the empty
    // text.
    if (acceptSizes && name == QLatin1String("SIZES"))
        return m.SIZES;
    return {};
}
