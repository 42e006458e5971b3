#include "faulttable.h"

#include <QJsonObject>

namespace kyextest {
namespace faults {

const std::vector<FaultCase> &allFaults()
{
    static const std::vector<FaultCase> all{
        {"droppedMidBody", Fault::DroppedMidBody}, {"cutMidEvent", Fault::CutMidEvent},
        {"serverErrorJson", Fault::ServerErrorJson}, {"serverErrorEmpty", Fault::ServerErrorEmpty},
        {"tooSlow", Fault::TooSlow}, {"redirectAway", Fault::RedirectAway}, {"notJson", Fault::NotJson},
        {"foreignRequest", Fault::ForeignRequest},
    };
    return all;
}

const std::vector<FaultCase> &transportFaults()
{
    static const std::vector<FaultCase> some(allFaults().begin(), allFaults().end() - 1);
    return some;
}

std::string caseName(const ::testing::TestParamInfo<FaultCase> &info)
{
    return info.param.name;
}

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

bool cutsConnection(Fault fault)
{
    return fault == Fault::DroppedMidBody || fault == Fault::CutMidEvent;
}

Elsewhere::Elsewhere()
{
    m_emu.on(QStringLiteral("*"), QRegularExpression(QStringLiteral(".*")), [](const EmulatorRequest &) {
        return EmulatorReply::json(QJsonObject{{"elsewhere", true}});
    });
}

QByteArray Elsewhere::location() const
{
    return QStringLiteral("http://localhost:%1/landing").arg(m_emu.port()).toUtf8();
}

ProcessService &processService()
{
    static ProcessService service;
    static const bool trusted = (service.emu.trustCertificateInProcess(), true);
    Q_UNUSED(trusted)
    return service;
}

EmulatorReply faultOf(Fault fault, const EmulatorReply &healthy, const Elsewhere &elsewhere, int timeoutMs,
                      int heldMs)
{
    switch (fault) {
    case Fault::DroppedMidBody: {
        if (healthy.streamed) {
            QByteArray whole;
            for (const QByteArray &event : healthy.events)
                whole += healthy.piecesAsIs ? event : event + "\n\n";
            return EmulatorReply::text(whole).withHeader("Content-Type", healthy.contentType).droppedAfter(whole.size() / 2);
        }
        EmulatorReply cut = healthy;
        return cut.droppedAfter(qMax(1, healthy.body.size() / 2));
    }
    case Fault::CutMidEvent: {
        if (healthy.streamed) {
            EmulatorReply cut = healthy;
            return cut.droppedInEvent(qMin(1, healthy.events.size() - 1));
        }
        return EmulatorReply::stream({healthy.body}).droppedInEvent(0);
    }
    case Fault::ServerErrorJson:
        return EmulatorReply::json(QJsonObject{{"code", 50001}, {"error_code", 50001}, {"msg", "busy"}}, 503);
    case Fault::ServerErrorEmpty:
        return EmulatorReply::code(502);
    case Fault::TooSlow: {
        EmulatorReply late = healthy;
        return late.withDelay(4 * timeoutMs + 1500);
    }
    case Fault::RedirectAway:
        return EmulatorReply::code(302).withHeader("Location", elsewhere.location());
    case Fault::NotJson:
        return EmulatorReply::raw("<html>busy</html>", "text/html");
    case Fault::ForeignRequest: {
        EmulatorReply held = healthy;
        return held.withDelay(heldMs);
    }
    }
    return EmulatorReply::code(500);
}

RequestTest toPath(const QString &path)
{
    return [path](const EmulatorRequest &request) { return request.path == path; };
}

RequestTest firstOnly(const ServiceEmulator &emu, RequestTest which)
{
    auto taken = std::make_shared<std::atomic<bool>>(false);
    const ServiceEmulator *log = &emu;
    return [log, which, taken](const EmulatorRequest &request) {
        if (!which(request))
            return false;
        // A later request may reach the filter before the first one does.
        for (const EmulatorRequest &earlier : log->requests()) {
            if (earlier.arrival < request.arrival && which(earlier))
                return false;
        }
        return !taken->exchange(true);
    };
}

std::shared_ptr<std::atomic<bool>> injectFault(ServiceEmulator &emu, RequestTest which, Fault fault,
                                               const Elsewhere &elsewhere, int timeoutMs)
{
    return injectFault(emu, std::move(which), fault, elsewhere, timeoutMs, 1500);
}

std::shared_ptr<std::atomic<bool>> injectFault(ServiceEmulator &emu, RequestTest which, Fault fault,
                                               const Elsewhere &elsewhere, int timeoutMs, int heldMs)
{
    // A foreign reply is the one of a request replaced while it is held back:
    // only the first is held, so that the one replacing it is served.
    if (fault == Fault::ForeignRequest)
        which = firstOnly(emu, std::move(which));
    auto on = std::make_shared<std::atomic<bool>>(true);
    emu.setReplyFilter([on, which, fault, &elsewhere, timeoutMs, heldMs](const EmulatorRequest &request,
                                                                          const EmulatorReply &reply) {
        return *on && which(request) ? faultOf(fault, reply, elsewhere, timeoutMs, heldMs) : reply;
    });
    return on;
}

} // namespace faults
} // namespace kyextest
