#pragma once
// Commands of the host's application shell: a command has a text, an icon
// and dynamic properties; a list command holds sub-commands and makes the
// widget that shows them; a trigger command emits `triggered` when run.
#include <QIcon>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

class QWidget;

class KCommand : public QObject
{
    Q_OBJECT
public:
    explicit KCommand(QObject *parent = nullptr, QObject *host = nullptr);

    void setText(const QString &text) { m_text = text; }
    QString text() const { return m_text; }
    void setIcon(const QIcon &icon) { m_icon = icon; }
    QIcon icon() const { return m_icon; }
    QObject *host() const { return m_host; }
    // The name under which the command is listed when it has no text.
    void setDescName(const QString &name) { m_descName = name; }
    QString descName() const { return m_descName; }
    // Visibility and enabled state; each change emits `changed`.
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Copies the command's state (visible, enabled, text) to a widget bound to it.
    virtual void syncCommandInfo(QWidget *widget);

    // The command whose widget a popup shows (a list command answers itself).
    virtual KCommand *getPopupCommand() { return nullptr; }
    // The widget of the command inside parent; mode 2 asks for the extended widget.
    virtual QWidget *requestWidget(QWidget *parent, int mode);
    // Runs the command.
    virtual void trigger();
    // Refreshes the command's state before a bar or menu shows it.
    virtual void update() {}
    // A new command of the same kind for another host and parent (a command
    // bar of a second main window); none for a kind that cannot be copied.
    virtual KCommand *clone(QObject *host, QObject *parent) const;
    // Copies text, description name, icon, visible and enabled states, the
    // disabled control kinds and the dynamic properties into target.
    void copyProperties(KCommand *target) const;
    // Enables or disables one kind of control of the command (19: every
    // control that shows it); all are enabled at first.
    void setEnabled(int controlType, bool enabled);
    bool isEnabled(int controlType) const { return !m_disabledControls.contains(controlType); }

signals:
    void triggered();
    void menuButtonPopUp();
    void changed();

private:
    QString m_text;
    QString m_descName;
    bool m_visible = true;
    bool m_enabled = true;
    QIcon m_icon;
    QPointer<QObject> m_host;
    QList<int> m_disabledControls;
};

// A command that stands for a target command the host makes later;
// targetCmdInit tells when the target is there.
class KProxyCommand : public KCommand
{
    Q_OBJECT
public:
    using KCommand::KCommand;
    KCommand *targetCommand() const { return m_target; }

    // -- stand-in control (not host API) --
    void setTargetCommand(KCommand *target);

signals:
    void targetCmdInit();

private:
    QPointer<KCommand> m_target;
};

class KListCommand : public KCommand
{
    Q_OBJECT
public:
    explicit KListCommand(QObject *parent = nullptr, QObject *host = nullptr);

    void addSubCommand(KCommand *command);
    QList<KCommand *> subCommands() const;
    void clearSubCommands() { m_subCommands.clear(); }

    KCommand *getPopupCommand() override { return this; }
    QWidget *requestWidget(QWidget *parent, int mode) override;
    // A column of buttons, one per sub-command, each running its command.
    virtual QWidget *createExtendedWidget(QWidget *parent);

private:
    QList<QPointer<KCommand>> m_subCommands;
};

// A floating mini toolbar of the window (over a selected shape or text):
// a list command that the shell shows by the selection and that features
// hide while a panel of theirs covers the selection.
class KMiniToolBarListCommand : public KListCommand
{
    Q_OBJECT
public:
    using KListCommand::KListCommand;
    // Hides the toolbar until the shell shows it again for a new selection.
    void hide();
    bool isToolBarHidden() const { return m_hidden; }

    // -- stand-in control (not host API) --
    // The shell shows the toolbar for a new selection.
    void showForSelection() { m_hidden = false; }
    int hideCount() const { return m_hideCount; }

signals:
    void toolBarHidden();

private:
    bool m_hidden = false;
    int m_hideCount = 0;
};

// A separator between the entries of a list.
class KSeparatorCommand : public KCommand
{
    Q_OBJECT
public:
    using KCommand::KCommand;
};

class KTriggerCommand : public KCommand
{
    Q_OBJECT
public:
    explicit KTriggerCommand(QObject *parent = nullptr, QObject *host = nullptr);
};

// The named commands of a main window.
class KCommands : public QObject
{
    Q_OBJECT
public:
    explicit KCommands(QObject *parent = nullptr);
    KCommand *command(const QString &name) const;
    void addCommand(const QString &name, KCommand *command);

private:
    QMap<QString, QPointer<KCommand>> m_commands;
};
