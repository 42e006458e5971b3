#pragma once
// The user's customised ribbon configuration of a main window (command
// bindings and layout), written to its file on request.
#include <QObject>
#include <QStringList>

class KxCustomRibbonConfig : public QObject
{
    Q_OBJECT
public:
    explicit KxCustomRibbonConfig(QObject *parent = nullptr) : QObject(parent) {}
    // Writes the configuration to path (empty: its own file); a negative
    // result is a failure.
    int exportFile(const QString &path);

    // -- stand-in control (not host API) --
    void setExportResult(int result) { m_result = result; }
    // The path of every export call, in order.
    QStringList exportCalls() const { return m_calls; }

private:
    int m_result = 0;
    QStringList m_calls;
};
