#include "win32/win32security.h"
#include "win32/win32state_p.h"
#include "win32/win32system.h"

#include <cstring>

using namespace win32standin;

namespace {
const uint32_t kSidMagic = 0x53494421;  // "SID!"

struct SidBlock
{
    uint32_t magic;
    char text[92];
};

struct TokenObject : Object
{
    QString sid;
};
struct ProcessObject : Object
{
    win32control::ProcessInfo info;
};
struct SnapshotObject : Object
{
    QList<win32control::ProcessInfo> processes;
    int next = 0;
};

QList<win32control::ProcessInfo> processList()
{
    return withMachine([](MachineState &m) { return m.processes; });
}

bool fillEntry(SnapshotObject *snapshot, PROCESSENTRY32W *entry)
{
    if (!entry || entry->dwSize < sizeof(PROCESSENTRY32W)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (snapshot->next >= snapshot->processes.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    const win32control::ProcessInfo &info = snapshot->processes.at(snapshot->next++);
    const DWORD size = entry->dwSize;
    std::memset(entry, 0, sizeof *entry);
    entry->dwSize = size;
    entry->th32ProcessID = info.pid;
    const std::wstring name = info.exeName.left(MAX_PATH - 1).toStdWString();
    name.copy(entry->szExeFile, name.size());
    return true;
}
} // namespace

BOOL OpenThreadToken(HANDLE, DWORD, BOOL, HANDLE *token)
{
    if (!token) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const QString user = impersonatedUserSlot();
    if (user.isEmpty()) {
        SetLastError(ERROR_NO_TOKEN);
        return FALSE;
    }
    auto object = std::make_shared<TokenObject>();
    object->sid = user;
    *token = addHandle(object);
    return TRUE;
}

BOOL OpenProcessToken(HANDLE process, DWORD, HANDLE *token)
{
    if (!token) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto object = std::make_shared<TokenObject>();
    if (process == GetCurrentProcess()) {
        object->sid = processUser();
    } else {
        auto target = handleAs<ProcessObject>(process);
        if (!target) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (!target->info.openable) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        object->sid = target->info.userSid;
    }
    *token = addHandle(object);
    return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId)
{
    for (const win32control::ProcessInfo &info : processList()) {
        if (info.pid != processId)
            continue;
        if (!info.openable) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        auto object = std::make_shared<ProcessObject>();
        object->info = info;
        return addHandle(object);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

BOOL ProcessIdToSessionId(DWORD processId, DWORD *sessionId)
{
    if (!sessionId) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (processId == GetCurrentProcessId()) {
        *sessionId = withMachine([](MachineState &m) { return m.session; });
        return TRUE;
    }
    for (const win32control::ProcessInfo &info : processList()) {
        if (info.pid == processId) {
            *sessionId = info.session;
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID information, DWORD length,
                         DWORD *returnLength)
{
    auto object = handleAs<TokenObject>(token);
    if (!object || kind != TokenUser || !returnLength) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const DWORD needed = DWORD(sizeof(TOKEN_USER) + sizeof(SidBlock));
    *returnLength = needed;
    if (!information || length < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto *user = static_cast<TOKEN_USER *>(information);
    auto *sid = reinterpret_cast<SidBlock *>(static_cast<char *>(information) + sizeof(TOKEN_USER));
    std::memset(sid, 0, sizeof *sid);
    const QByteArray text = object->sid.toLatin1();
    if (!text.isEmpty() && text.size() < int(sizeof sid->text)) {
        sid->magic = kSidMagic;
        std::memcpy(sid->text, text.constData(), size_t(text.size()));
    }
    user->User.Sid = sid;
    user->User.Attributes = 0;
    return TRUE;
}

BOOL IsValidSid(PSID sid)
{
    return sid && static_cast<const SidBlock *>(sid)->magic == kSidMagic ? TRUE : FALSE;
}

BOOL EqualSid(PSID first, PSID second)
{
    if (!IsValidSid(first) || !IsValidSid(second))
        return FALSE;
    return std::strcmp(static_cast<const SidBlock *>(first)->text, static_cast<const SidBlock *>(second)->text) == 0;
}

BOOL ImpersonateLoggedOnUser(HANDLE token)
{
    auto object = handleAs<TokenObject>(token);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    impersonatedUserSlot() = object->sid;
    win32control::recorder().record(QStringLiteral("ImpersonateLoggedOnUser"), {object->sid});
    return TRUE;
}

BOOL RevertToSelf()
{
    impersonatedUserSlot().clear();
    win32control::recorder().record(QStringLiteral("RevertToSelf"));
    return TRUE;
}

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD)
{
    if (!(flags & TH32CS_SNAPPROCESS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto object = std::make_shared<SnapshotObject>();
    object->processes = processList();
    return addHandle(object);
}

BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W *entry)
{
    auto object = handleAs<SnapshotObject>(snapshot);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->next = 0;
    return fillEntry(object.get(), entry) ? TRUE : FALSE;
}

BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W *entry)
{
    auto object = handleAs<SnapshotObject>(snapshot);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return fillEntry(object.get(), entry) ? TRUE : FALSE;
}
