/*
 * Declares the row types as one hierarchy over a shared base that holds the popup, the view and
 * the tip. The rows do not own each other: the top-level model keeps and deletes every row it
 * builds, including those inside sub-menus, while a menu row owns just its popup and child model.
 * Menu rows derive from titles and turn the title's inert behaviour back on. Children have to be
 * added before a menu is first shown, because its child model is filled once.
 */
#pragma once
// Entries of the instruction gallery: instructions, section titles,
// separators, the settings entry, and menu items that open a sub-menu popup
// beside themselves. Items size and paint themselves from the host theme,
// show a tip when disabled, and route sub-menu clicks back to the top popup.
#include "panels/instructions/kyexinstructiondata.h"

#include "hoxel/kgalleryview.h"
#include "panels/gallery/kxyexaigcgalleryview.h"

#include <QPointer>

#include <vector>

class KLiteToolTip;
class KxYexAIGCGalleryAbstractModel;
class KxYexAIGCGalleryChildModel;

class KxYexAIGCGalleryBaseItem : public KGalleryModelAbstractItem
{
    Q_OBJECT
public:
    KxYexAIGCGalleryBaseItem(const QIcon &icon, const QString &text, KxYexAIGCGalleryAbstractModel *model);
    ~KxYexAIGCGalleryBaseItem() override;

    // Virtual because a menu row must also remember the popup's parent, under which it opens its
    // own popup.
    virtual void setPopupWidget(QWidget *popup);
    KxYexAIGCPopupWidget *ownerPopup() const { return m_ownerPopup; }
    // Marks rows reached through a menu. prepareItems() skips them, otherwise they would also
    // appear in the top-level list.
    void setInSubMenu(bool inSubMenu) { m_inSubMenu = inSubMenu; }
    bool isInSubMenu() const { return m_inSubMenu; }
    // Switches the tip of a disabled item; the text is taken on first use.
    void setDisabledTip(bool on, const QString &text);
    // Null until the tip is first switched on.
    KLiteToolTip *disabledTip() const { return m_tip; }

    QSize sizeHint(int viewType) const override { return sizeHint(); Q_UNUSED(viewType); }
    QSize sizeHint() const override;
    bool isCheckeable() const override { return false; }
    void setHovered(bool hovered) override;

protected:
    KxYexAIGCGalleryView *findView();
    // Hover background, icon and elided text (instruction, menu and settings items).
    void drawEntry(QPainter *painter, const QRect &rect, const QIcon &icon, const QString &hoverKey);

    // Guarded pointers, since popup and view belong to others and can be destroyed while the row
    // lives on.
    QPointer<KxYexAIGCGalleryView> m_view;
    QPointer<KxYexAIGCPopupWidget> m_ownerPopup;

private:
    KLiteToolTip *m_tip = nullptr;
    // Kept apart from m_tip, because the tip object stays after it is switched off.
    bool m_tipOn = false;
    bool m_inSubMenu = false;
};

// Carries its own copy of the instruction, so a later change to the preset list does not reach a
// row already built.
class KxYexAIGCGalleryItem : public KxYexAIGCGalleryBaseItem
{
    Q_OBJECT
public:
    KxYexAIGCGalleryItem(const InstructionData &instruction, KxYexAIGCGalleryAbstractModel *model, const QIcon &icon,
                         QWidget *parent);
    const InstructionData &instruction() const { return m_instruction; }
    bool isExpanding() const override { return true; }
    bool isClickable() const override { return true; }
    void drawItem(QPainter *painter, const QRect &rect) override;

private:
    InstructionData m_instruction;
    QIcon m_itemIcon;
};

class KxYexAIGCGallerySeparatorItem : public KxYexAIGCGalleryBaseItem
{
    Q_OBJECT
public:
    explicit KxYexAIGCGallerySeparatorItem(KxYexAIGCGalleryAbstractModel *model);
    QSize sizeHint() const override;
    bool isClickable() const override { return false; }
    void drawItem(QPainter *painter, const QRect &rect) override;
};

class KxYexAIGCGalleryTitleItem : public KxYexAIGCGalleryBaseItem
{
    Q_OBJECT
public:
    KxYexAIGCGalleryTitleItem(const QString &text, KxYexAIGCGalleryAbstractModel *model);
    // Keyboard steps and hoverIndex() both test this, so a title is passed over and cannot be
    // hovered.
    bool isTriggerable() const override { return false; }
    bool isClickable() const override { return false; }
    void drawItem(QPainter *painter, const QRect &rect) override;

protected:
    // For menu rows, which need an icon; plain titles pass an empty one.
    KxYexAIGCGalleryTitleItem(const QString &text, KxYexAIGCGalleryAbstractModel *model, const QIcon &icon);
};

class KxYexAIGCMenuItem : public KxYexAIGCGalleryTitleItem
{
    Q_OBJECT
public:
    KxYexAIGCMenuItem(const QString &title, KxYexAIGCGalleryAbstractModel *model, const QIcon &icon, QWidget *parent);
    ~KxYexAIGCMenuItem() override;

    void setPopupWidget(QWidget *popup) override;
    // Call before the first showSubMenu(): a child added later is in this list but not in the
    // child model.
    void addChild(KxYexAIGCGalleryBaseItem *child) { m_children.push_back(child); }
    const std::vector<KxYexAIGCGalleryBaseItem *> &children() const { return m_children; }
    KxYexAIGCGalleryBaseItem *getChildItem(int index) const;
    int getHoveredIndex() const;
    // Null unless an instruction row of this sub-menu is hovered or being clicked; for a nested
    // menu ask that menu instead.
    KxYexAIGCGalleryItem *instructionItem() const { return m_selectedChild; }
    void showSubMenu();
    void adjustPopupPosition();
    void openSubMenuAndHoverFirst();
    bool hoverNextInSubMenu();
    bool hoverPrevInSubMenu();
    KxYexAIGCPopupWidgetEx *subPopupWidget() const { return m_subPopup; }
    KxYexAIGCGalleryChildModel *childModel() const { return m_childModel; }
    KxYexAIGCGalleryView *childView() const { return m_childView; }

    QSize sizeHint() const override;
    // Reverses the title's answer, without which a menu could be neither hovered nor opened.
    bool isTriggerable() const override { return true; }
    bool isClickable() const override { return true; }
    void setHovered(bool hovered) override;
    void drawItem(QPainter *painter, const QRect &rect) override;

signals:
    // Carries no index: receivers read instructionItem() while handling it.
    void menuItemClicked();

public slots:
    void onChildItemIndexClicked(int index);
    void popupMenuHide();
    void hidePopup();

private:
    // Not owned; the top-level model deletes the children.
    std::vector<KxYexAIGCGalleryBaseItem *> m_children;
    QPointer<QWidget> m_popupParent;
    QIcon m_arrowIcon;
    QPointer<KxYexAIGCPopupWidgetEx> m_subPopup;
    // Created at the first opening as a QObject child of this row.
    KxYexAIGCGalleryChildModel *m_childModel = nullptr;
    // Borrowed from m_children and reset when the sub-popup hides.
    KxYexAIGCGalleryItem *m_selectedChild = nullptr;
    QPointer<KxYexAIGCGalleryView> m_childView;
};

class KxYexAIGCSettingItem : public KxYexAIGCGalleryBaseItem
{
    Q_OBJECT
public:
    KxYexAIGCSettingItem(const QString &text, KxYexAIGCGalleryAbstractModel *model, const QIcon &icon, QWidget *parent);
    void drawItem(QPainter *painter, const QRect &rect) override;
};
