#include "gui/window_start.h"

#include "gui/window.h"
#include "plot/default_font_size.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

int startMainWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    // Qt 6 has no Plastique style; Fusion is its successor among the built-in styles.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    defaultFontSize = QApplication::font().pointSize();

    QString fileToLoad;
    if (argc == 2 && QString::fromLocal8Bit(argv[1]).contains(QLatin1String(".xml")))
        fileToLoad = QString::fromLocal8Bit(argv[1]);
    Window window(fileToLoad);
    window.show();
    // The window cannot be enlarged beyond its laid-out size.
    window.setMaximumSize(window.minimumWidth(), window.minimumHeight());
    return QApplication::exec();
}
