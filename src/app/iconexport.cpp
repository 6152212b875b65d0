// rq7icons: writes the program's icon as PNG files for the desktop's icon
// theme, so the installed icons are drawn by the same code as the window's.
//   rq7icons OUTDIR SIZE...   writes OUTDIR/<SIZE>x<SIZE>/rq7cfg.png
#include "app/programicon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: rq7icons OUTDIR SIZE...\n");
        return 2;
    }
    const QDir out(args.at(1));
    for (int i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "rq7icons: not an icon size: %s\n", qPrintable(args.at(i)));
            return 2;
        }
        const QString sub = QStringLiteral("%1x%1").arg(size);
        const QString path = out.filePath(sub + QStringLiteral("/rq7cfg.png"));
        // A scaled screen would give a pixmap of another size than the theme
        // directory promises.
        const QImage image = rq7::programIconPixmap(size).toImage();
        if (image.width() != size || image.height() != size) {
            std::fprintf(stderr, "rq7icons: drawn %dx%d instead of %s\n", image.width(), image.height(), qPrintable(sub));
            return 1;
        }
        if (!out.mkpath(sub) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "rq7icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
