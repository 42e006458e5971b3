#pragma once
// What the generation box tests share: the four-page outline a run generates
// and the first text of every slide of the deck it went into.
#include "models/generation/kgenerationslidesinfo.h"

#include "yexcore/kyexhostcontrol.h"

#include <QJsonArray>
#include <QStringList>

#include <memory>

namespace boxdeck {

// Pages "Page 0" to "Page 3": a title, two text pages and the end page.
inline std::shared_ptr<KGenerationSlidesInfo> fourPageOutline()
{
    auto model = std::make_shared<KGenerationSlidesInfo>(QString(), false, false);
    const char *types[] = {"title", "text_diagram", "text_diagram", "endPage"};
    model->pages.resize(4);
    for (int i = 0; i < 4; ++i) {
        model->pages[i].pageType = QString::fromLatin1(types[i]);
        model->pages[i].title = QStringLiteral("Page %1").arg(i);
    }
    return model;
}

// The first paragraph's text of each slide's first shape ("" for a slide without shapes).
inline QStringList firstTexts(IKPresentation *presentation)
{
    QStringList list;
    const QJsonArray slides = KYexHostControl::presentationJson(presentation).value("slides").toArray();
    for (const QJsonValue &s : slides) {
        const QJsonArray shapes = s.toObject().value("shapes").toArray();
        list << (shapes.isEmpty() ? QString()
                                  : shapes[0].toObject().value("paragraphs").toArray().first().toObject().value("text").toString());
    }
    return list;
}

} // namespace boxdeck
