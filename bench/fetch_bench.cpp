// Fetches a 16 MiB body from a loopback server through URLSource and, in
// turn with it, through a bare libcurl transfer into memory; prints the
// median times, the median ratio of the two and the peak memory of each.
//
//     fetch_bench [rounds]          (default 15 rounds, after one warm-up)

#include <UrlSource.h>

#include <RawServer.h>

#include <curl/curl.h>

#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// 16 << 20 is 16,777,216 bytes. Both fetches must return exactly this many bytes in every round,
// warm-up included, or main stops with exit code 1.
constexpr std::size_t BodySize = 16u << 20;
using Clock = std::chrono::steady_clock;

// Finds the first line of /proc/self/status that starts with field, colon included, and reads the
// first number after it. For "VmRSS:   20480 kB" it returns 20480. It returns -1 when the file
// cannot be opened or no line matches.
long procStatusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // An empty read means the end of the file, because every status line ends with a line feed.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                .trimmed()
                .split(' ')
                .front()
                .toLong();
    return -1;
}

// Runs work and returns its time in milliseconds and how far the resident
// memory peaked above where it started, in bytes.
template <typename Work> std::pair<double, double> measure(Work work)
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5"); // restarts the peak from the current size
    clearRefs.close();
    // VmHWM is read after the work and measured against this RSS taken before it. For example,
    // 50,000 KiB before and a peak of 82,768 KiB give 32,768 KiB, which is 32 MiB, or twice the
    // body.
    const long before = procStatusKiB("VmRSS:");
    const Clock::time_point start = Clock::now();
    work();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return {ms, (procStatusKiB("VmHWM:") - before) * 1024.0};
}

// Called by libcurl with each piece of the body. Returning all size * count bytes tells libcurl
// that the whole piece was taken; a smaller return would abort the transfer.
std::size_t appendTo(char *data, std::size_t size, std::size_t count, void *target)
{
    static_cast<std::string *>(target)->append(data, size * count);
    return size * count;
}

std::size_t bareTransfer(const std::string &url)
{
    std::string body;
    CURL *easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // An empty proxy string makes libcurl go direct, even when proxy environment variables are
    // set, so the loopback request reaches the server.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendTo);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    // A failed transfer leaves the body short, and main reports that as a short body.
    curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return body.size();
}

// Takes the values by copy, so the sort leaves the caller's vector as it was. An even count
// averages the two middle values: {1, 2, 3, 4} gives 2.5. Callers always pass at least one value,
// because rounds is at least 1.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    // URLSource runs in a GUI application in the launcher; offscreen unless
    // told otherwise, so that no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // A non-numeric or zero argument gives 0 from atoi, and std::max raises it to 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    // Position i holds 'a' + i % 26, so i = 27 holds 'b'.
    std::string body(BodySize, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    // Runs for each connection. If writing the head fails, the && skips writing the body.
    testsupport::RawServer server([&](testsupport::RawConnection &connection) {
        connection.readRequest();
        connection.write(head) && connection.write(body);
    });
    if (!server.start()) {
        std::fprintf(stderr, "cannot start the loopback server\n");
        return 1;
    }
    const QString url = server.url(QStringLiteral("/news.txt"));

    std::vector<double> sourceMs, bareMs, ratios, sourcePeak, barePeak;
    // Round -1 is the warm-up: it is fetched and checked but not recorded, so each client fetches
    // rounds + 1 times.
    for (int round = -1; round < rounds; ++round) {
        qsizetype sourceLength = 0;
        std::size_t bareLength = 0;
        const auto source = measure([&] { sourceLength = web::URLSource(url).text.size(); });
        const auto bare = measure([&] { bareLength = bareTransfer(url.toStdString()); });
        if (sourceLength != qsizetype(BodySize) || bareLength != BodySize) {
            std::fprintf(stderr, "short body: %lld and %zu bytes\n",
                         static_cast<long long>(sourceLength), bareLength);
            return 1;
        }
        if (round < 0)
            continue; // warm-up
        sourceMs.push_back(source.first);
        bareMs.push_back(bare.first);
        // The ratio is taken within each round and then the median of these is printed, rather
        // than the ratio of the two medians.
        ratios.push_back(source.first / bare.first);
        sourcePeak.push_back(source.second);
        barePeak.push_back(bare.second);
    }
    const double mib = 1024.0 * 1024.0;
    std::printf("body                 %.0f MiB over http://127.0.0.1, %d rounds\n", BodySize / mib,
                rounds);
    std::printf("URLSource            median %.1f ms\n", median(sourceMs));
    std::printf("bare libcurl         median %.1f ms\n", median(bareMs));
    std::printf("time ratio           median %.3f (target <= 1.25)\n", median(ratios));
    // Memory reports the largest peak over all rounds, not a median.
    const double peak = *std::max_element(sourcePeak.begin(), sourcePeak.end());
    // Expresses the peak in bodies; for example, a 40 MiB peak is 2.5 x the 16 MiB body.
    std::printf("URLSource peak       %.1f MiB above start = %.2f x body (target <= 3)\n",
                peak / mib, peak / BodySize);
    std::printf("bare libcurl peak    %.1f MiB above start\n",
                *std::max_element(barePeak.begin(), barePeak.end()) / mib);
    return 0;
}
