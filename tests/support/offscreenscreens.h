#pragma once
// Screens of a given size for the offscreen platform, whose own is one
// 800x600 screen. Made in main before the application (the platform reads
// its configuration once) and kept until the application is gone:
//
//   rq7test::OffscreenScreens screens({QRect(0, 0, 1024, 768)});
//   QApplication app(argc, argv);
//
// A run on another platform (a real display) keeps that platform's screens.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QTemporaryFile>

namespace rq7test {

class OffscreenScreens {
public:
    explicit OffscreenScreens(const QList<QRect> &screens)
    {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && !platform.startsWith("offscreen"))
            return;
        QJsonArray list;
        for (const QRect &r : screens)
            list.append(QJsonObject{{"name", QStringLiteral("Screen%1").arg(list.size() + 1)},
                                    {"x", r.x()},
                                    {"y", r.y()},
                                    {"width", r.width()},
                                    {"height", r.height()},
                                    {"logicalDpi", 96},
                                    {"dpr", 1}});
        if (!config.open())
            qFatal("the screen configuration file could not be made");
        config.write(QJsonDocument(QJsonObject{{"screens", list}}).toJson());
        config.flush();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toLocal8Bit());
    }

private:
    QTemporaryFile config;
};

} // namespace rq7test
