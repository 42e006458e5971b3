#pragma once
// The instruction input line of the text-to-text inputs: the instruction
// editor whose document begins with a scenario chip (one object character
// that draws the AI logo and the chosen instruction's name). The cursor and
// selections never reach before the chip; a click on the chip is announced
// (with a short animation), Backspace on a lone named chip removes the
// instruction, Return sends, and the document keeps to a length limit.
#include "editor/ktextobjectedit.h"

#include <QTextFormat>

class KxYexTextScenarios;
class QParallelAnimationGroup;

class KText2TextTextEdit : public KTextObjectEdit
{
    Q_OBJECT
    Q_PROPERTY(double scenariosOpacity READ scenariosOpacity WRITE setScenariosOpacity)
    Q_PROPERTY(double scenariosScale READ scenariosScale WRITE setScenariosScale)
public:
    enum ChipFormat {
        ScenarioObjectType = QTextFormat::UserObject + 10,   // 4106, the scenario chip
        BackButtonObjectType = QTextFormat::UserObject + 11, // 4107, the speaker-notes range chip
        ScenarioTitleProperty = 4108                         // the instruction name the chip shows
    };
    static constexpr int DefaultMaxLength = 4000;

    explicit KText2TextTextEdit(QWidget *parent = nullptr);
    ~KText2TextTextEdit() override;

    // The character format of a scenario chip showing title (empty: the logo only).
    static QTextCharFormat chipFormat(const QString &title);

    KxYexTextScenarios *scenarios() const { return m_scenarios; }
    bool isChipPresent() const { return m_chipPresent; }
    void setChipPresent(bool present) { m_chipPresent = present; }
    bool hasScenarioText() const { return m_hasScenarioText; }
    void setHasScenarioText(bool has) { m_hasScenarioText = has; }
    // Characters of the document, the chip included.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }
    int textLength() const;
    bool isFirstBlockVisible() const { return m_firstBlockVisible; }
    bool isHoverOnChip() const { return m_hoverOnChip; }
    bool isChipAnimating() const { return m_chipAnimating; }
    QParallelAnimationGroup *chipAnimation() const { return m_chipAnimation; }
    double scenariosOpacity() const { return m_scenariosOpacity; }
    void setScenariosOpacity(double opacity);
    double scenariosScale() const { return m_scenariosScale; }
    void setScenariosScale(double scale);
    // Whether the first visible line holds input-method pre-edit text.
    bool isPreediting() const;

    // Whether a viewport point lies on a chip (either kind) at the start of its line.
    bool isOnScenarioChip(const QPoint &viewportPos) const;
    // Moves a cursor standing before the chip just behind it.
    void skipLeadingChip();
    void updateFirstBlockVisible();

signals:
    void sigEnterPressed();
    void sigHitScenarios();
    // The object type under the mouse when it is on a chip, else -1.
    void sigHoverScenarios(int objectType);
    void sigFirstBlockVisible(bool visible);
    void sigMouseClicked();
    void removeScenarios();
    void sigResetParam();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private slots:
    void onTextChanged();
    void onSelectionChanged();
    void onCursorPositionChanged();

private:
    // A chip character (either kind) stands at position 0.
    bool startsWithChip() const;
    int chipTypeAt(const QTextCursor &cursor) const;
    void hitChip();
    void buildChipAnimation();

    bool m_imeCommitPending = false;
    bool m_firstBlockVisible = true;
    int m_maxLength = DefaultMaxLength;
    bool m_hasScenarioText = false;
    bool m_pressedOnChip = false;
    bool m_chipAnimating = false;
    bool m_hoverOnChip = false;
    bool m_chipPresent = false;
    double m_scenariosOpacity = 1.0;
    double m_scenariosScale = 1.0;
    QParallelAnimationGroup *m_chipAnimation = nullptr;
    KxYexTextScenarios *m_scenarios = nullptr;
};
