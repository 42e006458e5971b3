#pragma once
// The shell's gallery kit: a model of items (elements shown in order, one of
// them hovered), items that size and paint themselves, and a vertical list
// view in a scroll frame that lays rows out by the items' size hints, paints
// them with drawItem and reports hover and clicks by index.
#include <QIcon>
#include <QList>
#include <QVector>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

struct IKApplication;
class KGalleryAbstractModel;
class QScrollBar;

class KGalleryModelAbstractItem : public QObject
{
    Q_OBJECT
public:
    KGalleryModelAbstractItem(const QIcon &icon, const QString &text, KGalleryAbstractModel *model);

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QIcon icon() const { return m_icon; }
    KGalleryAbstractModel *model() const { return m_model; }
    // The size icons are drawn at (16 × 16, scaled).
    QSize iconSize() const;
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHovered() const { return m_hovered; }
    // Vertical spacing below the item.
    int vSpace() const { return m_vSpace; }
    void setVSpace(int space) { m_vSpace = space; }
    // The item's sub-menu is open.
    bool isSubMenuOpen() const { return m_subMenuOpen; }
    void setSubMenuOpen(bool open) { m_subMenuOpen = open; }
    // Tells the views that the item must be repainted.
    void statusChanged();

    virtual bool isExpanding() const { return false; }
    virtual QSize sizeHint(int viewType) const;
    virtual QSize sizeHint() const;
    virtual bool isCheckeable() const { return false; }
    virtual bool isTriggerable() const { return m_enabled && isClickable(); }
    virtual void setHovered(bool hovered);
    virtual bool isClickable() const { return m_enabled; }
    // Told the element's rectangle in content coordinates before each paint.
    virtual void prepareDrawItem(const QRect &contentRect) { Q_UNUSED(contentRect); }
    virtual void drawItem(QPainter *painter, const QRect &rect);

signals:
    void itemStatusChanged();

private:
    QIcon m_icon;
    QString m_text;
    QPointer<KGalleryAbstractModel> m_model;
    bool m_enabled = true;
    bool m_hovered = false;
    bool m_subMenuOpen = false;
    int m_vSpace = 0;
};

// Names the gallery drop-downs share.
class KGalleryComboBox
{
public:
    // The property of an element row that completes the drop-down's list.
    static constexpr const char *KGALLERY_COMBOX_COMPLETE = "kgallery_combox_complete";
};

// An element that shows only its text (a row title).
class KGalleryModelTextItem : public KGalleryModelAbstractItem
{
    Q_OBJECT
public:
    KGalleryModelTextItem(const QString &text, KGalleryAbstractModel *model);
    bool isClickable() const override { return false; }
};

// A title row between groups of elements.
class KGalleryModelTitleItem : public KGalleryModelAbstractItem
{
    Q_OBJECT
public:
    KGalleryModelTitleItem(const QString &text, KGalleryAbstractModel *model);
    bool isClickable() const override { return false; }
};

class KGalleryAbstractModel : public QObject
{
    Q_OBJECT
public:
    KGalleryAbstractModel(IKApplication *coreApplication, QObject *parent);
    ~KGalleryAbstractModel() override;

    IKApplication *coreApplication() const { return m_coreApplication; }
    void addElement(KGalleryModelAbstractItem *item);
    KGalleryModelAbstractItem *element(int index) const;
    int count() const { return m_elements.size(); }
    int indexOf(KGalleryModelAbstractItem *item) const { return m_elements.indexOf(item); }
    // Takes the element off the list (not destroyed) and reports it.
    KGalleryModelAbstractItem *takeElement(int index);
    int getHoveredIndex() const { return m_hovered; }
    // Moves the hovered state of the items to index (-1: none).
    void updateHoveredItem(int index);
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index) { m_current = index; }
    // Asks the views to lay out and repaint.
    void update();
    // Prepares the items (prepareItems) and updates the views.
    bool fetchItems();
    // Marks the elements out of date: the next fetch prepares them again.
    void setDirty(bool dirty) { m_dirty = dirty; }
    bool isDirty() const { return m_dirty; }
    // Elements per row in grid views (1 by default).
    void setColumnCount(int columns) { m_columns = columns; }
    int columnCount() const { return m_columns; }
    // Vertical space below the element added last.
    void addSpacing(int space);
    // Where the pointer is for the model, when it moved without the views
    // seeing it (a popup over them closed, say).
    void setModelMousePoint(const QPoint &point) { m_mousePoint = point; }

    virtual bool prepareItems() { return true; }
    virtual void hoverIndex(int index);
    virtual void clear();

    // -- stand-in observation (not host API) --
    bool isSearchState() const { return m_searchState; }
    QPoint modelMousePoint() const { return m_mousePoint; }

signals:
    void elementAdded(int index);
    void elementRemoved(int index);
    void indexHovered(int index);
    void indexClicked(int index);
    void updateGalleryView();

protected:
    // The list shows search results.
    bool m_searchState = false;

private:
    IKApplication *m_coreApplication = nullptr;
    QList<KGalleryModelAbstractItem *> m_elements;
    int m_hovered = -1;
    int m_current = -1;
    bool m_dirty = false;
    int m_columns = 1;
    QPoint m_mousePoint;
};

// How a view shows its model (the host's view kinds and flags).
struct KGalleryViewType
{
    int kind = 0;
    bool flag = false;
    int first = -1;
    int second = -1;
};

class KGalleryView : public QWidget
{
    Q_OBJECT
public:
    enum ViewType { ListView = 0 };
    KGalleryView(KGalleryAbstractModel *model, QWidget *parent);
    // A view of the model of that type; null without a model.
    static KGalleryView *createInstance(KGalleryAbstractModel *model, const KGalleryViewType &type, QWidget *parent);

    KGalleryAbstractModel *model() const { return m_model; }
    int getViewType() const { return ListView; }
    int itemCount() const;
    KGalleryModelAbstractItem *element(int index) const;
    // The row of an element in content coordinates (before the scroll offset).
    QRect itemGemetry(int index) const;
    // The scroll offset of the content.
    int viewPort() const { return m_offset; }
    void setViewPort(int offset);
    int contentHeight() const;
    int contentWidth() const;
    // Hovers the element and scrolls it into sight.
    void hoverItem(int index);
    void setUnExtendItemMargins(const QMargins &margins);
    QMargins unExtendItemMargins() const { return m_itemMargins; }
    int indexAt(const QPoint &pos) const;
    QSize sizeHint() const override;

signals:
    void viewPortChanged(int offset);
    void contentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The element rectangles of a grid (more than one column), then the content's bottom.
    QVector<QRect> gridRects() const;

    QPointer<KGalleryAbstractModel> m_model;
    QMargins m_itemMargins;
    int m_offset = 0;
};

class KGalleryViewItem
{
public:
    // The vertical spacing of the element's row in a view type.
    static int vSpace(const KGalleryModelAbstractItem *item, int viewType);
};

class KScrollGalleryView : public QWidget
{
    Q_OBJECT
public:
    // Takes ownership of the scroll bar (shown while the rows do not fit).
    KScrollGalleryView(KGalleryAbstractModel *model, QWidget *parent, QScrollBar *scrollBar);

    KGalleryView *galleryView() const { return m_view; }
    KGalleryAbstractModel *model() const { return m_view->model(); }
    QScrollBar *scrollBar() const { return m_scrollBar; }
    QMargins margins() const { return contentsMargins(); }
    QSize sizeHint() const override;
    // The number of leading rows that make up the height (the host ignores it).
    virtual void setMaxVisibleItems(int count) { Q_UNUSED(count); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateScrollBar();

    KGalleryView *m_view = nullptr;
    QScrollBar *m_scrollBar = nullptr;
};

// The gallery widget of a drop-down: its model shown in a scroll view.
class KGallery : public QWidget
{
    Q_OBJECT
public:
    KGallery(KGalleryAbstractModel *model, QWidget *parent);
    KScrollGalleryView *getView() const { return m_view; }

private:
    KScrollGalleryView *m_view = nullptr;
};
