// The instruction popup of the instruction box: created on first use under
// the input, refilled and searched as the user types, and the pick of an
// instruction.
#include "text2text/box/ktext2textaigcbox.h"

#include "panels/gallery/kxyexaigcgalleryitem.h"
#include "panels/gallery/kxyexaigcgallerymodel.h"
#include "panels/gallery/kxyexaigcgalleryview.h"
#include "panels/instructions/kyexaigcinstructionmanager.h"
#include "support/hostui/kyexpanelhost.h"
#include "support/config/kyexconfiggetters.h"
#include "transport/shared/kyexjsonutils.h"
#include "panels/hostui/kyexnavimoutillite.h"
#include "support/selection/kyexselection.h"
#include "support/selection/kyexselectiontext.h"
#include "text2text/box/ktext2texteditwidget.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitestyle.h"
#include "mra/kcomptr.h"
#include "yexcore/kyexselectionapi.h"

#include <QLayout>

namespace {
// The cast drops the fraction, so a scaled size of 6.5 becomes 6.
int scaled(qreal px)
{
    return int(KLiteStyle::dpiScaled(px));
}

// Shapes of the active selection (the members of a group when it reports them).
int selectedShapeCount()
{
    // The count stays 0 when the selection yields no shape range, so a failed query looks like an
    // empty selection to the caller.
    KComPtr<IKShapeRangeEx> range;
    int count = 0;
    if (SUCCEEDED(activeSelectionShapeRange(range.put())) && range)
        range->getCount(&count);
    return count;
}
} // namespace

// Runs from showPopup() on the first request to show. It sets m_popup and m_galleryModel together,
// so the methods below that have checked the popup use the model without a check of its own. The
// popup ends hidden; showing it is left to showPopup() or to the first collection reply.
void KText2TextAIGCBox::createPopup()
{
    auto *popup = new KxYexAIGCPopupWidget(this);
    popup->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
    popup->raise();
    m_popup = popup;
    m_galleryModel = new KxYexAIGCGalleryModel(popup);
    m_galleryModel->setHostWindow(m_hostWindow);
    m_galleryModel->loadInstructionMenus();
    m_galleryModel->requestCollectionInstructions();
    connect(m_galleryModel, &KGalleryAbstractModel::indexClicked, this, &KText2TextAIGCBox::onModelIndexClicked);
    connect(m_galleryModel, &KGalleryAbstractModel::updateGalleryView, this, &KText2TextAIGCBox::updatePopupWidget);
    connect(m_galleryModel, &KxYexAIGCGalleryModel::sigShowPopup, this, [this](bool show) { showPopup(show); });
    // While m_firstPopup holds and the collection feature is on, showPopup() refuses to show, and
    // this reply opens the popup instead. The flag is cleared here, so later replies do not reopen
    // a popup the user has closed.
    connect(m_galleryModel, &KxYexAIGCGalleryModel::sigRequestCollectionSuccess, this, [this] {
        if (!m_firstPopup)
            return;
        m_firstPopup = false;
        updatePopup();
        if (m_popup)
            m_popup->show();
    });
    // A click on a menu entry is sent back through the model's own signal, so both kinds of click
    // end in onModelIndexClicked().
    connect(popup, &KxYexAIGCPopupWidget::menuItemIndexClicked, this, [this] {
        if (m_galleryModel)
            emit m_galleryModel->indexClicked(m_galleryModel->getHoveredIndex());
    });
    auto *view = new KxYexAIGCGalleryView(m_galleryModel, this);
    view->setMinimumWidth(scaled(194));
    view->setMaxVisibleItems(9);
    popup->setContentWidget(view);
    popup->adjustSize();
    // Focus given to the popup goes to the input, so the user can keep typing while the list is
    // open.
    popup->setFocusProxy(m_input);
    connect(popup, &KxYexAIGCPopupWidget::sigMoreInsBtnClicked, this, &KText2TextAIGCBox::onInstructButtonClicked);
    popup->hide();
}

// Does nothing when the popup is already in the wanted state, and a request to hide never creates
// one.
void KText2TextAIGCBox::showPopup(bool show)
{
    if (!m_popup && show)
        createPopup();
    if (!m_popup || m_popup->isVisible() == show)
        return;
    if (show && isTextGenerateCollectionVisible() && m_firstPopup)
        return;
    if (!show) {
        m_popup->hide();
        return;
    }
    m_popup->show();
    m_popup->raise();
    // The items are fetched before count() is read, as the count decides whether the content and
    // the shadow appear at all.
    m_galleryModel->fetchItems();
    if (QWidget *content = m_popup->contentWidget()) {
        content->setVisible(m_galleryModel->count() > 0);
        m_popup->setShadowVisible(m_galleryModel->count() > 0);
    }
    // The size comes first: popupPosition() uses the popup's height to decide whether it fits
    // below the input.
    updatePopupWidget();
    updatePopup();
}

// Global point just under the first line of the input, whatever the input's height. At scale 1,
// with a top margin of 10 and the input at y 5, the local y is 10 + 5 + 24 + 4 = 43.
QPoint KText2TextAIGCBox::popupAnchor() const
{
    const QMargins m = m_input->layout() ? m_input->layout()->contentsMargins() : QMargins();
    const QPoint p = m_input->pos();
    const int y = int(m.top() + p.y() + KLiteStyle::dpiScaled(24)) + scaled(4);
    return mapToGlobal(QPoint(m.left() + p.x(), y));
}

// Places the popup below the anchor, or above the input when it would pass the bottom of the main
// window. At scale 1, with the anchor at 900, a popup 300 high, a top margin of 10 and a window
// bottom of 1080, 1200 does not fit and y becomes 900 - 10 - 300 - 24 = 566.
QPoint KText2TextAIGCBox::popupPosition() const
{
    QPoint a = popupAnchor();
    KxMainWindow *window = kyexpanels::currentMainWindow();
    if (!window || !m_popup)
        return a;
    const QRect r = window->geometry();
    const int bottom = QRect(window->mapToGlobal(QPoint(0, 0)), r.size()).bottom();
    if (a.y() + m_popup->height() > bottom) {
        const int top = m_input->layout() ? m_input->layout()->contentsMargins().top() : 0;
        a.setY(int((a.y() - top - m_popup->height()) - KLiteStyle::dpiScaled(24)));
    }
    return a;
}

void KText2TextAIGCBox::updatePopup()
{
    if (!m_popup || !kyexpanels::currentMainWindow())
        return;
    m_popup->move(popupPosition());
    // An open submenu is a popup of its own and does not move along, so it is placed again after
    // the move.
    if (auto *menu = qobject_cast<KxYexAIGCMenuItem *>(m_galleryModel->element(m_galleryModel->getHoveredIndex()))) {
        if (menu->subPopupWidget() && menu->subPopupWidget()->isVisible())
            menu->adjustPopupPosition();
    }
}

// Content before popup, since the popup takes its size from the content. This only resizes;
// updatePopup() does the moving.
void KText2TextAIGCBox::updatePopupWidget()
{
    if (!m_popup)
        return;
    if (QWidget *content = m_popup->contentWidget()) {
        content->updateGeometry();
        content->adjustSize();
    }
    m_popup->updateGeometry();
    m_popup->adjustSize();
}

// Before the popup exists there is no model, and the call to hide is then a no-op. Empty text
// drops a running search and lists the instructions again. Other text only starts a search, whose
// outcome reaches the popup through the model's sigShowPopup.
void KText2TextAIGCBox::onInputTextChanged()
{
    if (!m_galleryModel || m_input->hasScenario()) {
        showPopup(false);
        return;
    }
    const QString text = m_input->plainText();
    if (text.isEmpty()) {
        m_galleryModel->cancelInstructionSearch();
        m_galleryModel->setDirty(true);
        m_galleryModel->fetchItems();
        showPopup(true);
    } else if (isTextGenerateCollectionVisible()) {
        m_galleryModel->searchInstruction(text);
    } else {
        showPopup(false);
    }
}

void KText2TextAIGCBox::onHitScenarios()
{
    if (!m_popup) {
        // The model exists only once the popup does, so the first hit just creates and shows it.
        // Later hits toggle it.
        showPopup(true);
        return;
    }
    m_galleryModel->cancelInstructionSearch();
    m_galleryModel->setDirty(true);
    m_galleryModel->fetchItems();
    showPopup(!m_popup->isVisible());
}

// Goes back to the "normal" function code and sends out parameters that carry nothing else.
void KText2TextAIGCBox::onShowPopup()
{
    m_functionCode = promptConfigText(QStringLiteral("normal"));
    InstructionData fresh;
    fresh.functionCode = m_functionCode;
    emit sigUpdateParams(fresh);
    showPopup(true);
}

void KText2TextAIGCBox::onInstructButtonClicked()
{
    KYexAigcInstructionManager::instance()->registerJsExtension();
}

// A preset placeholder counts as no text and ends the lookup there; the plain text of the
// selection is asked for only when the window reports none.
QString KText2TextAIGCBox::selectionText() const
{
    const QString text = windowSelectionText(m_hostWindow);
    if (!text.isEmpty())
        return isPresetPlaceholderText(text) ? QString() : text;
    QString plain;
    selectionPlainText(m_hostWindow, plain);
    return plain;
}

void KText2TextAIGCBox::onModelIndexClicked(int index)
{
    if (!m_galleryModel)
        return;
    KGalleryModelAbstractItem *element = m_galleryModel->element(index);
    if (qobject_cast<KxYexAIGCSettingItem *>(element)) {
        KYexnavimoUtilLite::openAISettingWidget(QStringLiteral("toolbar"));
        return;
    }
    KxYexAIGCGalleryItem *chosen = qobject_cast<KxYexAIGCGalleryItem *>(element);
    // Menus nest two deep: when the hovered child is a menu itself, its instruction wins over that
    // of the clicked entry.
    if (auto *menu = qobject_cast<KxYexAIGCMenuItem *>(element)) {
        KxYexAIGCMenuItem *owner = menu;
        if (auto *sub = qobject_cast<KxYexAIGCMenuItem *>(menu->getChildItem(menu->getHoveredIndex())))
            owner = sub;
        chosen = owner->instructionItem();
    }
    if (!chosen)
        return;
    // Hidden before the checks below, so a refused instruction closes the popup too.
    showPopup(false);
    if (!m_input)
        return;
    const InstructionData record = chosen->instruction();
    // An instruction sent at once needs text from at most one shape. simplified() makes a
    // selection of blanks and line breaks count as empty.
    if (record.send) {
        if (selectedShapeCount() > 1) {
            emit sigShowToastSelectMultiShape();
            return;
        }
        if (selectionText().simplified().isEmpty()) {
            emit sigShowToast();
            return;
        }
    }
    loadInstruction(record);
    // A record without text is loaded into the box but starts nothing.
    if (record.textData.isEmpty())
        return;
    if (record.send) {
        hide();
        emit sigStartGenerate(QString(), m_functionCode, false);
    } else {
        emit sigFuncClick();
    }
}

bool KText2TextAIGCBox::containsGlobalPos(const QPoint &global) const
{
    if (!m_popup || !m_popup->isVisible())
        return false;
    // As a window of its own the popup has global geometry; only as a child would the point need
    // mapping to the parent.
    if (m_popup->geometry().contains(m_popup->parentWidget() && !m_popup->isWindow()
                                         ? m_popup->parentWidget()->mapFromGlobal(global)
                                         : global))
        return true;
    auto *menu = qobject_cast<KxYexAIGCMenuItem *>(m_galleryModel->element(m_galleryModel->getHoveredIndex()));
    if (!menu || !menu->subPopupWidget())
        return false;
    auto contains = [&global](QWidget *w) { return w && w->isVisible() && w->geometry().contains(global); };
    auto *sub = qobject_cast<KxYexAIGCMenuItem *>(menu->getChildItem(menu->getHoveredIndex()));
    if (!sub)
        return contains(menu->subPopupWidget());
    if (!sub->isEnabled())
        return true;
    return contains(menu->subPopupWidget()) || contains(sub->subPopupWidget());
}
