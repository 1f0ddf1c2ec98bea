/*
 * True only when a GUI application exists and the call runs on its thread; with no application, it
 * returns false.
 */
#include "plot/rich_text_available.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

bool richTextAvailable() {
    const QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication*>(app) != nullptr &&
           QThread::currentThread() == app->thread();
}
