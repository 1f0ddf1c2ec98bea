/*
 * Converts a BatchPlan to and from an indented JSON document. writePlanFile builds the root object
 * from the plan's folders, options, tasks and left-out entries and saves it through QSaveFile.
 * readPlanFile parses the file back, checking the version, the output folder and every task before
 * it accepts the plan. The pairs optionsObject/optionsOf and taskObject/taskOf must use the same
 * key names, or a field is lost on the round trip. Reading stops at the first fault, and the
 * message names the file and the zero-based task index.
 */
#include "batch/plan_file.h"

#include "batch/archive_file.h"
#include "vocabulary/vocabulary.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Every written plan carries this number. readPlanFile refuses any other value, including a file
// with no plan_version key, because a missing value reads as 0.
constexpr int kPlanVersion = 1;

QJsonArray toArray(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

// A value that is not an array gives an empty list, and a non-string item becomes an empty string,
// since QJsonValue::toArray and toString fall back to empty values.
QStringList toList(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

QJsonObject optionsObject(const TaskOptions& o) {
    QJsonObject object;
    object[QStringLiteral("sensors")] = o.sensors;
    object[QStringLiteral("coordinates")] = o.coordinates;
    object[QStringLiteral("offset1")] = o.offset1;
    object[QStringLiteral("offset2")] = o.offset2;
    object[QStringLiteral("offset2_units")] = o.offset2Units;
    object[QStringLiteral("settings")] = o.settingsFile;
    object[QStringLiteral("format")] = o.format;
    return object;
}

// A missing key leaves its option as an empty string rather than failing, so a hand-edited plan
// may drop options it does not need.
TaskOptions optionsOf(const QJsonObject& object) {
    TaskOptions o;
    o.sensors = object.value(QStringLiteral("sensors")).toString();
    o.coordinates = object.value(QStringLiteral("coordinates")).toString();
    o.offset1 = object.value(QStringLiteral("offset1")).toString();
    o.offset2 = object.value(QStringLiteral("offset2")).toString();
    o.offset2Units = object.value(QStringLiteral("offset2_units")).toString();
    o.settingsFile = object.value(QStringLiteral("settings")).toString();
    o.format = object.value(QStringLiteral("format")).toString();
    return o;
}

// The spacecraft is stored as text such as "C3" for spacecraft 3, and the times as ISO text;
// taskOf reverses both. The notes key is written only when there are notes, and taskOf reads a
// missing key as an empty list.
QJsonObject taskObject(const PlanTask& t) {
    QJsonObject object;
    object[QStringLiteral("name")] = t.name;
    object[QStringLiteral("spacecraft")] = QStringLiteral("C%1").arg(t.spacecraft);
    object[QStringLiteral("begin")] = millisToIsoText(t.beginMs);
    object[QStringLiteral("end")] = millisToIsoText(t.endMs);
    object[QStringLiteral("distributions")] = toArray(t.distributions);
    object[QStringLiteral("potential")] = t.potential;
    object[QStringLiteral("field")] = t.field;
    object[QStringLiteral("attitude")] = t.attitude;
    object[QStringLiteral("output")] = t.output;
    if (!t.notes.isEmpty())
        object[QStringLiteral("notes")] = toArray(t.notes);
    return object;
}

// Fills *t as it goes, so after a false return *t may be partly set; the checks run in order and
// the first failure sets *error.
bool taskOf(const QJsonObject& object, PlanTask* t, QString* error) {
    t->name = object.value(QStringLiteral("name")).toString();
    const QString spacecraft = object.value(QStringLiteral("spacecraft")).toString();
    // Needs exactly two characters, 'C' then the number: "C12" and "c1" fail here, while "C0" and
    // "C5" parse but fail the range test below.
    bool ok = spacecraft.size() == 2 && spacecraft.at(0) == QLatin1Char('C');
    // ok is reused: toInt overwrites it with whether the digit parsed, and it stays false when the
    // prefix test already failed.
    t->spacecraft = ok ? spacecraft.mid(1).toInt(&ok) : 0;
    if (!ok || t->spacecraft < 1 || t->spacecraft > 4) {
        *error = QStringLiteral("spacecraft \"%1\" is not one of C1 to C4").arg(spacecraft);
        return false;
    }
    if (!isoTextToMillis(object.value(QStringLiteral("begin")).toString(), &t->beginMs) ||
        !isoTextToMillis(object.value(QStringLiteral("end")).toString(), &t->endMs)) {
        *error = QStringLiteral("begin or end is not an ISO time");
        return false;
    }
    t->distributions = toList(object.value(QStringLiteral("distributions")));
    t->potential = object.value(QStringLiteral("potential")).toString();
    t->field = object.value(QStringLiteral("field")).toString();
    t->attitude = object.value(QStringLiteral("attitude")).toString();
    t->output = object.value(QStringLiteral("output")).toString();
    t->notes = toList(object.value(QStringLiteral("notes")));
    if (t->name.isEmpty() || t->name.contains(QLatin1Char('/'))) {
        *error = QStringLiteral("the name must be given and hold no '/'");
        return false;
    }
    // A plan naming no distribution file, or three, is refused here rather than when the task
    // runs.
    if (t->distributions.isEmpty() || t->distributions.size() > 2) {
        *error = QStringLiteral("a task takes one or two distribution files");
        return false;
    }
    // The output must stay inside the output folder: "C1/x.cdf" passes, while "/tmp/x", "../x" and
    // "a/../b" fail. Splitting on '/' exposes ".." as a whole part, so a name such as "a..b" still
    // passes.
    if (t->output.isEmpty() || t->output.startsWith(QLatin1Char('/')) ||
        t->output.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        *error = QStringLiteral("the output must be a path inside the output folder");
        return false;
    }
    return true;
}

} // namespace

// Left-out entries become objects with "what" and "reason" keys. QSaveFile writes beside the
// target and renames it into place on commit, so a failed open or commit leaves any earlier plan
// at `path` as it was.
int writePlanFile(const BatchPlan& plan, const QString& path, QString* error) {
    QJsonObject root;
    root[QStringLiteral("plan_version")] = kPlanVersion;
    root[QStringLiteral("out")] = plan.outDir;
    root[QStringLiteral("data")] = toArray(plan.dataDirs);
    root[QStringLiteral("options")] = optionsObject(plan.options);
    QJsonArray tasks;
    for (const PlanTask& task : plan.tasks)
        tasks.append(taskObject(task));
    root[QStringLiteral("tasks")] = tasks;
    QJsonArray leftOut;
    for (const LeftOut& item : plan.leftOut)
        leftOut.append(QJsonObject{{QStringLiteral("what"), item.what},
                                   {QStringLiteral("reason"), item.reason}});
    root[QStringLiteral("left_out")] = leftOut;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the plan %1: %2").arg(path, file.errorString());
        return kStatusFail;
    }
    // The write's return value is not checked, but QSaveFile remembers a write error and commit
    // then fails, which reports it.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        *error = QStringLiteral("cannot write the plan %1: %2").arg(path, file.errorString());
        return kStatusFail;
    }
    return kStatusOk;
}

int readPlanFile(const QString& path, BatchPlan* plan, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the plan %1: %2").arg(path, file.errorString());
        return kStatusFail;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // isNull covers a parse failure; !isObject also refuses well-formed JSON whose top level is an
    // array, and the message then carries whatever parseError holds.
    if (document.isNull() || !document.isObject()) {
        *error = QStringLiteral("the plan %1 is not a JSON object: %2 at byte %3")
                     .arg(path, parseError.errorString())
                     .arg(parseError.offset);
        return kStatusFail;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("plan_version")).toInt() != kPlanVersion) {
        *error = QStringLiteral("the plan %1 is not a plan of this program (plan_version %2)")
                     .arg(path)
                     .arg(kPlanVersion);
        return kStatusFail;
    }
    *plan = BatchPlan();
    plan->outDir = root.value(QStringLiteral("out")).toString();
    if (plan->outDir.isEmpty()) {
        *error = QStringLiteral("the plan %1 names no output folder (\"out\")").arg(path);
        return kStatusFail;
    }
    plan->dataDirs = toList(root.value(QStringLiteral("data")));
    plan->options = optionsOf(root.value(QStringLiteral("options")).toObject());
    const QJsonArray tasks = root.value(QStringLiteral("tasks")).toArray();
    // Each task is checked and compared only with the tasks already accepted. For example, if
    // tasks 0 and 2 share an output, the error names task 2 and task 0's name.
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        PlanTask task;
        QString why;
        if (!taskOf(tasks.at(i).toObject(), &task, &why)) {
            *error = QStringLiteral("the plan %1, task %2: %3").arg(path).arg(i).arg(why);
            return kStatusFail;
        }
        for (const PlanTask& earlier : plan->tasks) {
            if (earlier.name == task.name || earlier.output == task.output) {
                *error = QStringLiteral("the plan %1, task %2: its name or output is also task "
                                        "%3's")
                             .arg(path)
                             .arg(i)
                             .arg(earlier.name);
                return kStatusFail;
            }
        }
        plan->tasks.push_back(task);
    }
    // Left-out entries are informational and are not checked: a missing field becomes an empty
    // string.
    for (const QJsonValue& item : root.value(QStringLiteral("left_out")).toArray()) {
        const QJsonObject object = item.toObject();
        plan->leftOut.push_back({object.value(QStringLiteral("what")).toString(),
                                 object.value(QStringLiteral("reason")).toString()});
    }
    return kStatusOk;
}
