#pragma once
// What the recognition tests share: the presentation-AI library stand-in
// scripted with recognition parameters and exported pictures, and the
// pictures written as small PNG files.
#include "kaiyexservice/kaiyexservicecontrol.h"
#include "kyextestutil.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace recognizetest {

inline QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

inline QString writePng(const QString &name, const QColor &colour)
{
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = kyextest::tempFolder() + QLatin1Char('/') + name;
    image.save(path, "PNG");
    return path;
}

// The library's batched answer of one method.
inline QString methodAnswer(const QString &method, const QJsonObject &data)
{
    return compact(QJsonObject{{"result", true}, {"handle", 7},
                               {"methodsResult", QJsonArray{QJsonObject{{"method", method}, {"data", compact(data)}}}}});
}

inline QJsonObject exportResult(const QStringList &paths, bool ok = true)
{
    return QJsonObject{{"result", ok}, {"data", QJsonObject{{"slides", QJsonArray::fromStringList(paths)}}}};
}

// The library answers the recognition parameters and exports these pictures.
inline void scriptLibrary(const QJsonObject &params, const QStringList &previewPaths, const QStringList &backgroundPaths)
{
    const QJsonObject inner{{"result", true},
                            {"data", QJsonArray{QJsonObject{{"method", "getAiRecRequestParams"}, {"result", compact(params)}}}}};
    kaiyexservice::setDispatchAnswer("getAiRecRequestParams", methodAnswer("DispatchService", inner));
    kaiyexservice::setDispatchAnswer("GeneratePreviewImg", methodAnswer("GeneratePreviewImg", exportResult(previewPaths)));
    kaiyexservice::setDispatchAnswer("GenerateBackgroundImage",
                                     methodAnswer("GenerateBackgroundImage", exportResult(backgroundPaths)));
}

} // namespace recognizetest
