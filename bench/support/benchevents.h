#pragma once
// Counts what the GUI thread handles while it lives: every event delivered
// to an object of the main thread (posted or sent), by kind and receiver
// class, and every wake-up of the thread's event dispatcher. Events that
// come through the event loop (queued signals and invokeMethod calls, timers,
// deferred deletes, socket notifiers, posted events) are what cost the
// thread a wake-up, a poll and a dispatch each; the counts show which of
// them a piece of work brings. Make the counter on the GUI thread.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QVector>
#include <QMetaEnum>
#include <QObject>
#include <QPair>
#include <QString>

#include <algorithm>
#include <cstdio>

class BenchEventCounter : public QObject
{
public:
    BenchEventCounter()
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { ++m_wakeUps; });
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~BenchEventCounter() override { stop(); }

    // Counting ends here; the counts stay.
    void stop()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
    }

    // Events that reach the thread through its event loop, not as a direct
    // call of another handler.
    static bool throughTheLoop(QEvent::Type type)
    {
        return type == QEvent::MetaCall || type == QEvent::Timer || type == QEvent::DeferredDelete
            || type == QEvent::SockAct || type == QEvent::SockClose || type >= QEvent::User;
    }

    int loopEvents() const { return m_loopEvents; }
    int wakeUps() const { return m_wakeUps; }

    // One line per kind and receiver class, the most frequent first, each
    // count divided by `per` (e.g. the page count).
    void print(const char *title, double per) const
    {
        std::printf("%s (per page: %.1f events through the loop, %.1f wake-ups):\n", title, m_loopEvents / per,
                    m_wakeUps / per);
        static const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
        QVector<QPair<int, QString>> rows;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
            const QEvent::Type type = QEvent::Type(it.key().first);
            const char *name = types.valueToKey(type);
            rows.append({it.value(), QStringLiteral("%1 %2 -> %3")
                                         .arg(throughTheLoop(type) ? QLatin1String("loop") : QLatin1String("sent"),
                                              name ? QString::fromLatin1(name) : QString::number(int(type)),
                                              QString::fromLatin1(it.key().second->className()))});
        }
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &row : rows)
            std::printf("  %7.2f  %s\n", row.first / per, qPrintable(row.second));
        std::fflush(stdout);
    }

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (throughTheLoop(type))
            ++m_loopEvents;
        ++m_counts[{int(type), receiver->metaObject()}];
        return false;
    }

private:
    QHash<QPair<int, const QMetaObject *>, int> m_counts;
    int m_loopEvents = 0;
    int m_wakeUps = 0;
};
