#pragma once
// Actions behind the list-view entries that the assistant answers itself
// (the entries of its welcome messages). The assistant owns them; the n-th
// registered action has the key "n".
#include <QPointer>
#include <QString>
#include <QVariantMap>

class KYexNavimo;

class KYexNavimoAction
{
public:
    virtual ~KYexNavimoAction();
    // The user chose the entry.
    virtual void run(const QVariantMap &event) = 0;
    virtual QVariantMap actionData();
};

// Opens the presentation-generation box, from a topic (0) or from a file (1).
class KYexGeneratePptAction : public KYexNavimoAction
{
public:
    KYexGeneratePptAction(KYexNavimo *navimo, int fromFile);
    void run(const QVariantMap &event) override;
    int fromFile() const { return m_fromFile; }

private:
    QPointer<KYexNavimo> m_navimo;
    int m_fromFile = 0;
};

// The "Add a slide about" entry: nothing to do yet.
class KYexAddSlideAction : public KYexNavimoAction
{
public:
    KYexAddSlideAction(KYexNavimo *navimo, const QString &text);
    void run(const QVariantMap &event) override;
    QString text() const { return m_text; }

private:
    QPointer<KYexNavimo> m_navimo;
    QString m_text;
};

// An entry of the reading welcome. It has an action of its own, so that
// choosing it never runs an action of another welcome; it does nothing yet.
class KYexReadingAction : public KYexNavimoAction
{
public:
    KYexReadingAction(KYexNavimo *navimo, const QString &text);
    void run(const QVariantMap &event) override;
    QString text() const { return m_text; }

private:
    QPointer<KYexNavimo> m_navimo;
    QString m_text;
};
