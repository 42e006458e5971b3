#pragma once
// The host's popup of the lite kit: a container window that pops up beside an
// anchor widget with an arrow pointing at it. Directions: 1 left of the
// anchor, 2 right of it, 3 above it (arrow on the bottom edge), 4 below it
// (arrow on the top edge). With automatic reversal a popup that has no room
// on the screen in its direction takes the opposite one.
#include "mralite/klitewidgetcontainerwindow.h"

#include <QIcon>
#include <QPointer>
#include <QSize>

class KLitePopupWidget : public KLiteWidgetContainerWindow
{
    Q_OBJECT
public:
    enum Direction { Left = 1, Right = 2, Top = 3, Bottom = 4 };

    explicit KLitePopupWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Tool);
    ~KLitePopupWidget() override;

    // The direction asked for, whether the popup keeps to the screen, and an
    // offset added to the computed place.
    void setPopupDirection(int direction, bool keepOnScreen = true, int offsetX = 0, int offsetY = 0);
    // The direction asked for (not the one a reversal took).
    int requestedDirection() const { return m_direction; }
    // The direction of the latest popup (3 until one happened, or as asked).
    int popupDirection() const { return m_current; }
    void setAutoReverseDirection(bool on) { m_autoReverse = on; }
    bool autoReverseDirection() const { return m_autoReverse; }

    void setAnchorSpacing(int px) { m_anchorSpacing = px; }
    int anchorSpacing() const { return m_anchorSpacing; }
    void setArrowVisible(bool visible);
    bool isArrowVisible() const { return m_arrowVisible; }
    void setArrowSize(const QSize &size);
    QSize arrowSize() const { return m_arrowSize; }
    void setArrowIcon(const QIcon &icon);
    QIcon arrowIcon() const { return m_arrowIcon; }

    // A window whose moves and hiding the popup follows; kept for the
    // popup's lifetime.
    void setImmutableRelatedWindow(QWidget *window) { m_related = window; }
    QWidget *relatedWindow() const { return m_related; }

    // The anchor the next popup points at, its alignment (0 start, 1 centre,
    // 2 end of the anchor's edge) and whether the anchor follows moves.
    void presetPopupAnchor(QWidget *anchor, int alignment, bool follow);
    QWidget *presetAnchor() const { return m_anchor; }
    int anchorAlignment() const { return m_alignment; }

    // Places the popup beside anchor (the preset anchor when null) and shows it.
    void popup(QWidget *anchor = nullptr);
    void hidePopup();
    int popupCount() const { return m_popups; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint placeFor(QWidget *anchor, int direction, const QSize &size) const;
    bool fitsOnScreen(const QRect &rect, QWidget *anchor) const;

    int m_direction = Top;
    int m_current = Top;
    bool m_keepOnScreen = true;
    int m_offsetX = 0;
    int m_offsetY = 0;
    bool m_autoReverse = false;
    int m_anchorSpacing = 0;
    bool m_arrowVisible = false;
    QSize m_arrowSize = QSize(16, 8);
    QIcon m_arrowIcon;
    QPointer<QWidget> m_related;
    QPointer<QWidget> m_anchor;
    int m_alignment = 1;
    bool m_follow = false;
    int m_popups = 0;
};
