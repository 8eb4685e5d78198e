// Writes the program's icon, the calendar page the window shows, as PNG files in the layout of
// the hicolor icon theme: <folder>/hicolor/<n>x<n>/apps/riapri.png. Run at build time.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>
#include <ctime>

#include "app/window/artwork.h"
#include "riapri/years.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render-icon FOLDER\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The opening year of the build's default, as of the day the icon is drawn.
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    ::localtime_r(&now, &today);
    const int openingYear = riapri::defaultClosingYear(riapri::BuiltClosingYear, today.tm_year + 1900) + 1;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString apps = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(side);
        if (!QDir().mkpath(apps) ||
            !riapri::window::calendarIcon(side, openingYear).save(apps + QStringLiteral("/riapri.png"))) {
            std::fprintf(stderr, "render-icon: cannot write %s\n", qPrintable(apps));
            return 1;
        }
    }
    return 0;
}
