#pragma once
// The instruction input of the text-to-text panels: the chip input line and,
// at its bottom right, a button area with a clear and a send button. The
// input grows with its text up to a number of visible lines (then scrolls),
// keeps its chip through every clearing, and reads as the instruction
// editor's JSON array, as the scenario title or as plain text.
#include <QJsonArray>
#include <QWidget>

#include <functional>

class KLiteScrollBar;
class KText2TextTextEdit;
class KxYexSendButton;

class KYexTextObjectEdit : public QWidget
{
    Q_OBJECT
public:
    // The text that the label objects of a loaded instruction show.
    using TextProvider = std::function<QString()>;

    explicit KYexTextObjectEdit(QWidget *parent = nullptr);

    KText2TextTextEdit *getEdit() const { return m_edit; }
    QJsonArray getJsonData() const;
    // The editor's text without the chip.
    QString getPlainText() const;
    QString scenarioText() const { return m_scenarioText; }
    bool hasScenario() const { return !m_scenarioText.isEmpty(); }
    // Loads a scenario: a chip showing title, then the objects; with
    // focusFirst the cursor goes into the first object that takes text.
    void insertScenarios(const QString &title, const QJsonArray &objects, const TextProvider &provider,
                         bool focusFirst);
    // Empties the input back to an empty chip; quiet keeps later removals of
    // the scenario from announcing deleteScenarios by themselves.
    void resetInput(bool quiet);
    void clearSelection();
    // Whether sending is allowed at all; also enables or disables the button.
    void setSendEnable(bool enable);
    bool isSendEnable() const { return m_sendEnable; }
    void setSendButtonEnabled(bool enabled);
    void setSendButtonToolTip(const QString &tip);
    void setSendButtonHidden(bool hidden);
    void hideClearButton();
    void setKeepEmptyChip(bool keep) { m_keepEmptyChip = keep; }
    double maxVisibleLines() const { return m_maxVisibleLines; }
    void setMaxVisibleLines(double lines);
    void setPlaceholderText(const QString &text);
    void setToolAreaHeight(int height);
    void setLayoutValue(int value) { m_layoutValue = value; }
    int layoutValue() const { return m_layoutValue; }

    QWidget *toolArea() const { return m_toolArea; }
    KxYexSendButton *sendButton() const { return m_sendButton; }
    KxYexSendButton *clearButton() const { return m_clearButton; }
    KLiteScrollBar *scrollBar() const { return m_scrollBar; }
    int toolAreaReserve() const { return m_toolAreaReserve; }
    // Fits the input's height to its lines and places the buttons.
    void adjustEditHeight();

signals:
    void clickSendButton();
    void deleteScenarios();

public slots:
    // Forgets the scenario (announced unless quiet) and empties the input.
    void clearInput();
    void onTextChanged();
    void onSkinChanged();

private slots:
    void onDeleteButtonClick();
    void onResetParam();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void forgetScenario();
    void ensureLeadingChip(bool present);
    void placeToolArea();
    void placeScrollBar();

    KText2TextTextEdit *m_edit = nullptr;
    QWidget *m_toolArea = nullptr;
    KxYexSendButton *m_clearButton = nullptr;
    KxYexSendButton *m_sendButton = nullptr;
    KLiteScrollBar *m_scrollBar = nullptr;
    int m_toolAreaReserve = 0;
    double m_maxVisibleLines = 6.5;
    QString m_scenarioText;
    bool m_sendEnable = true;
    bool m_quietChipRemoval = false;
    bool m_keepEmptyChip = true;
    int m_layoutValue = 0;
};
