/*
 * Encodes and decodes the render service's messages. Each message is a frame made of a 4-byte
 * big-endian length and a body. Each body is a list of fields, each field also length-prefixed. A
 * request's first field names its verb; render requests add the document and PDF paths and an
 * optional time limit in decimal milliseconds. A reply is exactly a code name and a message.
 * ReadFrame and WriteAll move frames over a socket, retrying interrupted calls, and ReadFrame
 * gives up at a deadline.
 */
#include "RenderProtocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/Termination.h"

namespace office::render {

namespace {

// Verbs and codes travel as these names. Encoding a value missing from its table writes no name
// field, and decoding an unknown name fails.
constexpr std::array<std::pair<Verb, std::string_view>, 3> kVerbs{{
    {Verb::Render, "render"},
    {Verb::Status, "status"},
    {Verb::Stop, "stop"},
}};

constexpr std::array<std::pair<ReplyCode, std::string_view>, 4> kCodes{{
    {ReplyCode::Done, "done"},
    {ReplyCode::Failed, "failed"},
    {ReplyCode::CannotLoad, "cannot-load"},
    {ReplyCode::Unavailable, "unavailable"},
}};

void AppendLength(std::string& out, std::size_t length) {
    // Lengths are cut to 32 bits and written most significant byte first, so 300 becomes the bytes
    // 00 00 01 2C.
    const auto value = static_cast<std::uint32_t>(length);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// Reads the first four bytes as big-endian; callers must make sure at least four are there.
std::uint32_t LengthAt(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    }
    return value;
}

void AppendField(std::string& out, std::string_view field) {
    AppendLength(out, field.size());
    out += field;
}

// The fields of a body, or nothing when a length runs past its end.
std::optional<std::vector<std::string_view>> SplitFields(std::string_view body) {
    std::vector<std::string_view> fields;
    while (!body.empty()) {
        if (body.size() < 4) {
            return std::nullopt;
        }
        const std::uint32_t length = LengthAt(body);
        body.remove_prefix(4);
        if (length > body.size()) {
            return std::nullopt;
        }
        fields.push_back(body.substr(0, length));
        body.remove_prefix(length);
    }
    return fields;
}

bool IsUsablePath(std::string_view path) {
    // A NUL byte inside a path would end it early wherever it is passed as a C string.
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos;
}

// Reads exactly `size` bytes unless the peer closes, the deadline passes or
// the socket fails.
ReadResult ReadExactly(int fd, char* buffer, std::size_t size,
                       std::chrono::steady_clock::time_point deadline) {
    std::size_t done = 0;
    while (done < size) {
        // The time left is recomputed on each pass, so partial reads share one deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            return ReadResult::TimedOut;
        }
        // A program asked to end stops waiting for the reply; short polls
        // notice a request that came just before one began.
        if (platform::TerminationRequested()) {
            return ReadResult::Failed;
        }
        pollfd entry{fd, POLLIN, 0};
        // Each poll waits at most 200 ms, so termination is checked at least that often. With 450
        // ms left, the waits are 200, 200 and 50 ms.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 200)));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ReadResult::Failed;
        }
        if (ready == 0) {
            continue;
        }
        const ssize_t got = ::recv(fd, buffer + done, size - done, 0);
        if (got == 0) {
            return ReadResult::Closed;
        }
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            // A reset connection counts as the peer closing, the same as a zero-byte read.
            return errno == ECONNRESET ? ReadResult::Closed : ReadResult::Failed;
        }
        done += static_cast<std::size_t>(got);
    }
    return ReadResult::Complete;
}

}  // namespace

std::string EncodeRequest(const Request& request) {
    std::string body;
    for (const auto& [verb, name] : kVerbs) {
        if (verb == request.verb) {
            AppendField(body, name);
        }
    }
    if (request.verb == Verb::Render) {
        AppendField(body, request.document);
        AppendField(body, request.pdf);
        // A zero time limit is left out, giving a three-field render request.
        if (request.timeoutMs != 0) {
            AppendField(body, std::to_string(request.timeoutMs));
        }
    }
    return body;
}

std::variant<Request, std::string> DecodeRequest(std::string_view body) {
    const std::optional<std::vector<std::string_view>> fields = SplitFields(body);
    if (!fields || fields->empty()) {
        return std::string("malformed request");
    }
    Request request;
    bool known = false;
    for (const auto& [verb, name] : kVerbs) {
        if (name == fields->front()) {
            request.verb = verb;
            known = true;
        }
    }
    if (!known) {
        // Only the first 32 bytes of an unknown verb are echoed back in the message.
        return "unknown request \"" + std::string(fields->front().substr(0, 32)) + "\"";
    }
    const bool render = request.verb == Verb::Render;
    // A render request takes 3 or 4 fields, and any other verb exactly 1.
    if (render ? fields->size() != 3 && fields->size() != 4 : fields->size() != 1) {
        return std::string("malformed request: wrong number of fields");
    }
    if (request.verb == Verb::Render) {
        if (!IsUsablePath((*fields)[1]) || !IsUsablePath((*fields)[2])) {
            return std::string("malformed request: the paths must be absolute");
        }
        request.document = (*fields)[1];
        request.pdf = (*fields)[2];
        if (fields->size() == 4) {
            const std::string_view limit = (*fields)[3];
            std::uint64_t value = 0;
            for (const char c : limit) {
                // The value is multiplied by ten only while it is below 2^31. A non-digit, or a
                // digit arriving once the value has reached 2^31, sets it to zero and stops the
                // loop, and so does a leading zero. For example, "1500" gives 1500, "15a" gives 0
                // and "0500" stops at once with 0.
                value = c >= '0' && c <= '9' && value < (1u << 31) ? value * 10 + (c - '0') : 0;
                if (value == 0) {
                    break;
                }
            }
            // Together these checks limit the value to 1..UINT32_MAX with at most ten digits. For
            // example, 4294967296 gets through the digit loop but fails the upper bound.
            if (limit.empty() || limit.size() > 10 || value == 0 || value > UINT32_MAX) {
                return std::string("malformed request: the time limit is not a number");
            }
            request.timeoutMs = static_cast<std::uint32_t>(value);
        }
    }
    return request;
}

std::string EncodeReply(const Reply& reply) {
    std::string body;
    for (const auto& [code, name] : kCodes) {
        if (code == reply.code) {
            AppendField(body, name);
        }
    }
    // The message field is written even when it is empty, so a decoded reply always has its two
    // fields.
    AppendField(body, reply.message);
    return body;
}

std::optional<Reply> DecodeReply(std::string_view body) {
    const std::optional<std::vector<std::string_view>> fields = SplitFields(body);
    // A reply must have exactly two fields, with the first naming a known code.
    if (!fields || fields->size() != 2) {
        return std::nullopt;
    }
    for (const auto& [code, name] : kCodes) {
        if (name == fields->front()) {
            return Reply{code, std::string((*fields)[1])};
        }
    }
    return std::nullopt;
}

std::string Frame(std::string_view body) {
    std::string frame;
    AppendLength(frame, body.size());
    frame += body;
    return frame;
}

ReadResult ReadFrame(int fd, std::string& body, std::chrono::steady_clock::time_point deadline) {
    char prefix[4];
    const ReadResult head = ReadExactly(fd, prefix, sizeof prefix, deadline);
    if (head != ReadResult::Complete) {
        return head;
    }
    const std::uint32_t length = LengthAt(std::string_view(prefix, sizeof prefix));
    // The length is checked before the buffer is sized, so a bad prefix cannot make it allocate up
    // to 4 GiB.
    if (length > kMaxMessageBytes) {
        return ReadResult::TooLarge;
    }
    body.assign(length, '\0');
    // One deadline covers both the prefix and the body, not each of them separately.
    return ReadExactly(fd, body.data(), length, deadline);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
        // the process.
        const ssize_t put = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // Partial sends are resumed from where they stopped until every byte is out.
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace office::render
