#pragma once

// The moments file writer: a CEF 2.0 ASCII file with its header of comment lines, global metadata
// blocks and variable descriptions, followed by one data record per spin.
//
// The file is written to a temporary file beside the target and only takes the target's name when
// close() is called after the run's last line, so an interrupted or failed run never leaves a
// truncated moments file (an existing file of that name stays as it was). Destroying a writer that
// was not closed discards what it wrote. Write errors (disk full, permission, file size limit) are
// remembered: every later call returns -100, hasError() is true and errorString() says why.

#include "output/cef_output_buffer.h"

#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <string_view>

class WriteCef {
public:
    // The coordinate-system code selects the texts of the vector descriptions.
    explicit WriteCef(int coordinateSystem);
    ~WriteCef(); // discards an unfinished file
    WriteCef(const WriteCef&) = delete;
    WriteCef& operator=(const WriteCef&) = delete;

    // Starts the file that will be named `name`; 100, or -100 when it cannot be created.
    int open(const QString& name);
    // Completes the file: flushes it to disk and gives it its name, replacing any file of that
    // name. 100, or -100 when anything could not be written (then nothing is left under the name).
    int close();
    // Drops the file being written; the target name is left untouched.
    void discard();

    bool isOpen() const { return sink_.isOpen(); }
    bool hasError() const { return sink_.hasError(); }
    QString errorString() const { return sink_.errorString(); }

    // Data section.
    int beginData();
    int writeDataVariable(const QString& text); // as it is, no delimiter before it
    int writeDataVariable(int n, const double* values);
    int writeDataVariable(int n, const float* values);
    int writeDataVariable(int n, const int* values);
    int endCurrentDataRecord();
    int endData();

    // File-level blocks, in the order a run writes them.
    int writeInitial();
    int writeFileName(const QString& fileName);
    int writeMetaStatic();
    int writeObservatory(const QString& observatory);
    int writeExperiment();
    int writeGenerationDate();                         // now, in UTC
    int writeGenerationDate(const QDateTime& utcTime); // a given time
    int writeMetaDatasetVersion();
    int writeMetaLogicalFileId(const QString& id);
    int writeMetaVersionNumber(int version);
    int writeMetaFileTimeSpan(const QString& start, const QString& end);
    int writeMetaFileUsed(const QString& blockName, const QString& file);

    // Blocks describing the run's settings.
    int writeMetaMomentsSetup(const QString& id1, const QString& id2, int sensorCombination);
    int writeMetaSetupPotential(double offset1, double offset2, int offset2_units,
                                bool usePotential);
    int writeMetaSetupRestrInt(int enStatus, int enType, int enScpType, double enLow, double enHigh,
                               int plStatus, double plLow, double plHigh);

    // Variable descriptions, in the order of the values of a record.
    int writeTimeTagsMeta();
    int writeUsefulInfoHeader();
    int writeDensityMeta();
    int writeVelocityMeta();
    int writeVelocityParaMeta();
    int writeVelocityPerpMeta();
    int writeEnergyFluxMeta();
    int writeEnergyFluxParaMeta();
    int writeEnergyFluxPerpMeta();
    int writeHeatFluxMeta();
    int writeHeatFluxParaMeta();
    int writeHeatFluxPerpMeta();
    int writePressureMeta();
    int writeTempMeta();
    int writeTempParaMeta();
    int writeTempPerpMeta();
    int writeCurrentMeta();
    int writeCurrentParaMeta();
    int writeCurrentPerpMeta();
    int writeMagFieldMeta();
    int writePotentialMeta();
    int writeMetaStatusVariables();

    // Prefix of the computed field names, set by writeMetaMomentsSetup.
    const QString& fieldNameComp() const { return fieldNameComp_; }

private:
    int status() const;
    // A global block: "START_META = name", the given lines, "END_META = name", "!".
    void metaBlock(const char* name, std::initializer_list<QString> lines);
    // A block whose entry is the value in double quotes; the wide form has two blanks after "=".
    void quotedBlock(const char* name, const QString& value);
    void wideQuotedBlock(const char* name, const QString& value);
    void line(std::string_view text);

    char spacing_ = ','; // written before every numeric value of a record
    QString fieldNameComp_;
    QString str_F_;  // CEF frame, e.g. vector>gse_xyz
    QString str_CS_; // CEF coordinate system, e.g. GSE>Geocentric Solar Ecliptic
    QString str_C_;  // short name, e.g. GSE
    CefOutputBuffer sink_;
};
