// A program that the launch tests copy under the names their cases start: it
// writes its arguments and the launch tag variables it inherited to
// $KYEX_LAUNCH_RECORDS/<own name>.<pid>.record, then ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv)
{
    const char *folder = std::getenv("KYEX_LAUNCH_RECORDS");
    if (!folder || !*folder || argc < 1)
        return 1;
    std::string name = argv[0];
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const std::string base = std::string(folder) + "/" + name + "." + std::to_string(::getpid());
    const std::string partial = base + ".partial";
    std::FILE *out = std::fopen(partial.c_str(), "w");
    if (!out)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "arg\t%s\n", argv[i]);
    for (char **entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "_k_Scenario_t_", 14) == 0)
            std::fprintf(out, "env\t%s\n", *entry);
    }
    std::fclose(out);
    return std::rename(partial.c_str(), (base + ".record").c_str()) == 0 ? 0 : 1;
}
