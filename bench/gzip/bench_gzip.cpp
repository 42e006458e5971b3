// gzipUncompress against zlib's own inflate on the same gzip buffer. Each
// size runs both on every iteration; the counters give the time per byte of
// each and their ratio (gzipUncompress / zlib, 1.0 = as fast as plain zlib).
#include "transport/shared/kyexgzip.h"

#include "benchfigure.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <chrono>
#include <random>

#include <zlib.h>

namespace {

// Text-like data that compresses about as well as a JSON service reply.
QByteArray sampleData(int size)
{
    static const char *words[] = {"\"title\":", "\"slides\"", "outline", "{", "}", "[", "],", "cats ", "the ",
                                  "presentation ", "summary ", "\"text\":", "42, ", "\"error_code\":0"};
    // The fixed seed gives the same words in the same order on every run, so results for one size
    // stay comparable.
    std::mt19937 rng(7);
    QByteArray data;
    // The loop can overshoot by at most 13 bytes, since the longest word has 14; the 32 spare
    // bytes absorb that before the resize cuts the last word short.
    data.reserve(size + 32);
    while (data.size() < size)
        data += words[rng() % (sizeof words / sizeof *words)];
    data.resize(size);
    return data;
}

QByteArray gzipOf(const QByteArray &data)
{
    z_stream s{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own.
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream; a buffer of that size lets a single Z_FINISH call
    // write everything.
    QByteArray out(int(deflateBound(&s, uLong(data.size()))) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

// zlib on its own: one inflate call into an output buffer of the known size.
bool zlibInflate(const QByteArray &in, QByteArray &out)
{
    z_stream s{};
    // Adding 32 makes inflate detect a gzip or zlib header by itself.
    if (inflateInit2(&s, 32 + MAX_WBITS) != Z_OK)
        return false;
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    s.avail_in = uInt(in.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    // The caller must size out to the full uncompressed length: it is not grown here, and a
    // shorter one ends without Z_STREAM_END, so the result is false.
    s.avail_out = uInt(out.size());
    const int ret = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    return ret == Z_STREAM_END;
}

void BM_GzipUncompressVsZlib(benchmark::State &state)
{
    const QByteArray data = sampleData(int(state.range(0)));
    const QByteArray gz = gzipOf(data);
    QByteArray ours;
    QByteArray plain(data.size(), '\0');
    double oursNs = 0;
    double zlibNs = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = clock::now();
        bool ok = gzipUncompress(gz, ours);
        const auto t1 = clock::now();
        // The call stands left of && so that zlib is still run and timed when the first pass
        // failed.
        ok = zlibInflate(gz, plain) && ok;
        const auto t2 = clock::now();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(ours.constData());
        benchmark::DoNotOptimize(plain.constData());
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        zlibNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    // Compared after the loop, outside both timed spans, so this sees the output of the last
    // iteration.
    if (ours != data || plain != data) {
        benchFail(state, "inflated data differs from the original");
        return;
    }
    const double n = double(state.iterations());
    // Average nanoseconds per iteration, for the whole buffer.
    state.counters["ours_ns"] = oursNs / n;
    state.counters["zlib_ns"] = zlibNs / n;
    state.counters["ratio"] = benchRatio(oursNs, zlibNs);
    benchKeepFigure("gzipUncompress / zlib inflate, " + std::to_string(state.range(0) >> 10) + " KiB", state.counters["ratio"],
                    BenchTarget::None);
    // Counts uncompressed bytes, doubled because each iteration inflates the buffer twice: 256 KiB
    // of data counts as 524288 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * data.size());
}
BENCHMARK(BM_GzipUncompressVsZlib)->Arg(4 << 10)->Arg(256 << 10)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchRun();
    benchmark::Shutdown();
    // Must follow benchRun, as the benchmark body keeps its figures while running.
    benchPrintKeptFigures();
    return benchExitStatus();
}
