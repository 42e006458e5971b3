// A cloud file dialog library built by the tests: loading it leaves a mark in
// the environment, so a test sees whether its code ever ran.
#include "kcloudfiledialog/kcfdinputboxbase.h"

#include <cstdlib>

namespace {
const bool g_loaded = [] {
    setenv("KYEX_CFD_PROBE_LOADED", "1", 1);
    return true;
}();

#ifdef KYEX_CFD_PROBE_EXPORT
class ProbeDialog : public KCfdInputBoxBase
{
public:
    int init(int, int, const QMap<QString, QString> &, QWidget *, int) override { return 0; }
    void setPalette(const QPalette &) override {}
    void setSetting(int) override {}
    int run(QStringList &, QObject *, int, QVariantMap &) override { return 0; }
};
#endif
} // namespace

#ifdef KYEX_CFD_PROBE_EXPORT
extern "C" Q_DECL_EXPORT KCfdInputBoxBase *CreateCfdInputBoxProxy()
{
    return new ProbeDialog;
}
#endif
