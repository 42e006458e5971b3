#pragma once
// Base of the inline objects (chips) of the text-to-text inputs: a handler of
// one object type of the edit's document layout.
#include <QObject>
#include <QTextObjectInterface>

class QTextEdit;

class KxYexTextScenarios : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit KxYexTextScenarios(QTextEdit *edit, QObject *parent = nullptr);
    QTextEdit *edit() const { return m_edit; }

private:
    QTextEdit *m_edit = nullptr;
};
