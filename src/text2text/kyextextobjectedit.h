#pragma once
// The instruction input of the text-to-text panels: an inner edit with inline
// objects, and a tool area with a clear and a send button. Its content reads
// as plain text (without inline objects) or as the instruction editor's JSON
// array of parts.
#include <QJsonArray>
#include <QWidget>

#include <functional>

class KText2TextTextEdit;
class QHBoxLayout;
class QPushButton;

class KYexTextObjectEdit : public QWidget
{
    Q_OBJECT
public:
    // Answers the text of a part of the instruction editor's array.
    using DataProvider = std::function<QString(const QJsonObject &part)>;

    explicit KYexTextObjectEdit(QWidget *parent = nullptr);

    KText2TextTextEdit *getEdit() const { return m_edit; }
    QString getPlainText() const;
    QJsonArray getJsonData() const;
    void clearSelection();
    // Appends scenarioText and then each part of objects ("text" parts as
    // their text, other parts as the provider answers); with focusFirst the
    // cursor goes to the start.
    void insertScenarios(const QString &scenarioText, const QJsonArray &objects, const DataProvider &provider,
                         bool focusFirst);
    // Whether Enter in the edit sends.
    void setSendEnable(bool enable) { m_sendByEnter = enable; }
    bool isSendEnable() const { return m_sendByEnter; }
    void setSendButtonEnabled(bool enabled);
    void setSendButtonToolTip(const QString &tip);
    void setLayoutValue(int value) { m_layoutValue = value; }
    int layoutValue() const { return m_layoutValue; }
    void setToolAreaHeight(int height);
    QPushButton *sendButton() const { return m_send; }
    QPushButton *clearButton() const { return m_clear; }
    // The title of the scenario the input begins with (empty: free input).
    QString scenarioText() const { return m_scenarioText; }
    bool hasScenario() const { return !m_scenarioText.isEmpty(); }
    // Empties the input back to an untitled scenario; quiet keeps later
    // removals of the title from announcing deleteScenarios.
    void resetInput(bool quiet);
    // Removes the scenario (announced unless quiet) and the text.
    void clearInput();

signals:
    void clickSendButton();
    void deleteScenarios();
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KText2TextTextEdit *m_edit = nullptr;
    QWidget *m_toolArea = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_send = nullptr;
    bool m_sendByEnter = true;
    int m_layoutValue = 0;
    QString m_scenarioText;
    bool m_quietChipRemoval = false;
};
