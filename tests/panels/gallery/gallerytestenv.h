#pragma once
// Shared set-up of the gallery tests: presets by id, a main window, and the
// popup that holds the gallery, as the text box builds it.
#include "panels/gallery/kxyexaigcgalleryitem.h"
#include "panels/gallery/kxyexaigcgallerymodel.h"
#include "panels/gallery/kxyexaigcgalleryview.h"
#include "panels/instructions/kyexinstructionhelper.h"

#include "../panelstestenv.h"

#include "mralite/kvivarorcontrol.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace gallerytest {
inline QJsonObject instruction(const QString &id, const QString &name)
{
    return QJsonObject{{"instruction_id", id}, {"base_info", QJsonObject{{"name", name}}}, {"ButtonType", 7}};
}

// Presets 1001 … 1010 named "Preset <id>".
inline void loadPresets()
{
    QJsonArray list;
    for (int id = 1001; id <= 1010; ++id)
        list.append(instruction(QString::number(id), QStringLiteral("Preset %1").arg(id)));
    KYexInstructionHelper::instance()->mergePresetInstructions(list);
}

// One letter per shown element: I instruction, M menu, S separator, T title, G settings.
inline QString kinds(KGalleryAbstractModel *model)
{
    QString out;
    for (int i = 0; i < model->count(); ++i) {
        QObject *e = model->element(i);
        if (qobject_cast<KxYexAIGCMenuItem *>(e))
            out += 'M';
        else if (qobject_cast<KxYexAIGCGalleryTitleItem *>(e))
            out += 'T';
        else if (qobject_cast<KxYexAIGCGallerySeparatorItem *>(e))
            out += 'S';
        else if (qobject_cast<KxYexAIGCSettingItem *>(e))
            out += 'G';
        else if (qobject_cast<KxYexAIGCGalleryItem *>(e))
            out += 'I';
    }
    return out;
}

struct Popup
{
    Popup() : popup(host.window->floatingPanelParent())
    {
        host.window->resize(1200, 900);
        host.window->show();
        popup.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        popup.setAttribute(Qt::WA_TranslucentBackground);
        model = new KxYexAIGCGalleryModel(&popup);
        view = new KxYexAIGCGalleryView(model, &popup);
        view->setMaxVisibleItems(9);
        view->galleryView()->setMinimumWidth(194);
        view->galleryView()->setUnExtendItemMargins(QMargins());
        popup.setContentWidget(view);
    }
    // Gives every shown item the popup (as the box does after filling).
    void attachItems()
    {
        for (int i = 0; i < model->count(); ++i)
            static_cast<KxYexAIGCGalleryBaseItem *>(model->element(i))->setPopupWidget(&popup);
    }
    PanelsHost host;
    KxYexAIGCPopupWidget popup;
    KxYexAIGCGalleryModel *model = nullptr;
    KxYexAIGCGalleryView *view = nullptr;
};
} // namespace gallerytest
