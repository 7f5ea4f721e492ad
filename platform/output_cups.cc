#include "platform/output_cups.h"

#include <cups/cups.h>

#include <cstdlib>
#include <iterator>
#include <string_view>

#include "platform/shared_library.h"

namespace platform {

namespace {

constexpr const char* kJobName = "ZIZUVIVE listing";

// libcups is loaded at the first question to the spooler, not linked: it
// starts GnuTLS, Kerberos and Avahi, and a run that prints nothing should
// not pay for them. Its functions, each typed by cups.h.
constexpr const char* kCupsLibrary = "libcups.so.2";
// clang-format off
#define ZIZUVIVE_CUPS_FUNCTIONS(F) \
  F(cupsEncryption)                \
  F(cupsGetResponse)               \
  F(cupsLastErrorString)           \
  F(cupsSendRequest)               \
  F(cupsServer)                    \
  F(cupsUser)                      \
  F(cupsWriteRequestData)          \
  F(httpAssembleURIf)              \
  F(httpClose)                     \
  F(httpConnect2)                  \
  F(httpSeparateURI)               \
  F(httpSetTimeout)                \
  F(httpShutdown)                  \
  F(ippAddString)                  \
  F(ippAddStrings)                 \
  F(ippDelete)                     \
  F(ippFindAttribute)              \
  F(ippGetBoolean)                 \
  F(ippGetInteger)                 \
  F(ippGetStatusCode)              \
  F(ippGetString)                  \
  F(ippLength)                     \
  F(ippNewRequest)                 \
  F(ippPort)
// clang-format on

struct Cups {
#define ZIZUVIVE_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  ZIZUVIVE_CUPS_FUNCTIONS(ZIZUVIVE_CUPS_MEMBER)
#undef ZIZUVIVE_CUPS_MEMBER
};

// The functions of libcups, loaded at the first call; null, with `status`
// saying why, when the library cannot be loaded (then at every call).
const Cups* load_cups(Status* status) {
  static constexpr const char* kNames[] = {
#define ZIZUVIVE_CUPS_NAME(name) #name,
      ZIZUVIVE_CUPS_FUNCTIONS(ZIZUVIVE_CUPS_NAME)
#undef ZIZUVIVE_CUPS_NAME
  };
  return loaded_functions<Cups>(
      kCupsLibrary, kNames,
      [](void* const* addresses) {
        Cups functions;
#define ZIZUVIVE_CUPS_BIND(name) functions.name = reinterpret_cast<decltype(&::name)>(*addresses++);
        ZIZUVIVE_CUPS_FUNCTIONS(ZIZUVIVE_CUPS_BIND)
#undef ZIZUVIVE_CUPS_BIND
        return functions;
      },
      status);
}
#undef ZIZUVIVE_CUPS_FUNCTIONS

// One connection to the spooler whose every wait ends after the timeout.
class Connection {
 public:
  Connection(const Cups& cups, std::chrono::milliseconds timeout) : cups_(cups) {
    http_ =
        cups_.httpConnect2(cups_.cupsServer(), cups_.ippPort(), nullptr, AF_UNSPEC,
                           cups_.cupsEncryption(), 1, static_cast<int>(timeout.count()), nullptr);
    if (http_)
      cups_.httpSetTimeout(http_, static_cast<double>(timeout.count()) / 1000.0, give_up, this);
  }
  ~Connection() { drop(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const Cups& cups() const { return cups_; }
  http_t* http() const { return http_; }
  // True once a wait ran out of time.
  bool timed_out() const { return timed_out_; }
  // Closes the connection, whatever the request on it.
  void drop() {
    if (http_) {
      cups_.httpShutdown(http_);
      cups_.httpClose(http_);
    }
    http_ = nullptr;
  }

 private:
  static int give_up(http_t*, void* self) {
    static_cast<Connection*>(self)->timed_out_ = true;
    return 0;
  }

  const Cups& cups_;
  http_t* http_ = nullptr;
  bool timed_out_ = false;
};

std::string does_not_answer(const std::string& shown) {
  return about_output(shown) + "the print spooler does not answer";
}

// The failure of a request: the spooler's own reason, or that it did not
// answer in time.
Status request_failure(const std::string& where, const Connection& connection) {
  if (connection.timed_out()) return Status::IoError(about_output(where) + "not ready");
  const char* said = connection.cups().cupsLastErrorString();
  return Status::IoError(about_output(where) + (said && *said ? said : "refused by the spooler"));
}

// Sends `request` (which it takes) to `resource` and reads the answer: null
// when there is none in time. One request and one wait for the answer,
// never more: the library's own lookups (cupsGetNamedDest) send again after
// a timeout and would keep the program waiting.
ipp_t* ask(Connection& connection, ipp_t* request, const char* resource) {
  const Cups& cups = connection.cups();
  const http_status_t sent =
      cups.cupsSendRequest(connection.http(), request, resource, cups.ippLength(request));
  cups.ippDelete(request);
  if (sent != HTTP_STATUS_CONTINUE && sent != HTTP_STATUS_OK) return nullptr;
  return cups.cupsGetResponse(connection.http(), resource);
}

std::string local_uri(const Cups& cups, const std::string& name) {
  char uri[HTTP_MAX_URI];
  cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                        cups.ippPort(), "/printers/%s", name.c_str());
  return uri;
}

std::string text_of(const Cups& cups, ipp_t* answer, const char* attribute) {
  ipp_attribute_t* a = cups.ippFindAttribute(answer, attribute, IPP_TAG_ZERO);
  const char* text = a ? cups.ippGetString(a, 0, nullptr) : nullptr;
  return text ? text : "";
}

// The default destination's name as the spooler's commands find it: the
// LPDEST or PRINTER variable, or the spooler's default. Empty when there is
// none or no answer.
std::string default_destination(Connection& connection) {
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    const char* value = std::getenv(variable);
    if (value && *value && std::string_view(value) != "lp") return value;
  }
  const Cups& cups = connection.cups();
  ipp_t* answer = ask(connection, cups.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  std::string name;
  if (answer && cups.ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING)
    name = text_of(cups, answer, "printer-name");
  cups.ippDelete(answer);
  return name;
}

// What opening a print job needs to know of its printer.
struct Printer {
  std::string name;
  std::string uri;  // where jobs go
  bool stopped = false;
  bool accepting = true;
};

// The printer `queue` ("" the default), or false with `status` saying why.
bool find_printer(Connection& connection, const std::string& queue, const std::string& shown,
                  Printer* printer, Status* status) {
  printer->name = queue.substr(0, queue.find('/'));  // an instance is the printer's
  if (printer->name.empty()) printer->name = default_destination(connection);
  if (connection.timed_out()) {
    *status = Status::IoError(does_not_answer(shown));
    return false;
  }
  if (printer->name.empty()) {
    *status = Status::NotFound(about_output(shown) + "no default printer");
    return false;
  }
  static const char* const kAsked[] = {"printer-name", "printer-state", "printer-is-accepting-jobs",
                                       "printer-uri-supported"};
  const Cups& cups = connection.cups();
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                    local_uri(cups, printer->name).c_str());
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                     static_cast<int>(std::size(kAsked)), nullptr, kAsked);
  ipp_t* answer = ask(connection, request, "/");
  if (!answer) {
    *status = Status::IoError(does_not_answer(shown));
    return false;
  }
  const ipp_status_t code = cups.ippGetStatusCode(answer);
  if (code > IPP_STATUS_OK_CONFLICTING) {
    cups.ippDelete(answer);
    *status = code == IPP_STATUS_ERROR_NOT_FOUND
                  ? Status::NotFound(about_output(shown) + printer->name + ": no such printer")
                  : request_failure(shown + " " + printer->name, connection);
    return false;
  }
  ipp_attribute_t* state = cups.ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
  printer->stopped = state && cups.ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
  ipp_attribute_t* accepting =
      cups.ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  printer->accepting = !accepting || cups.ippGetBoolean(accepting, 0);
  if (const std::string name = text_of(cups, answer, "printer-name"); !name.empty())
    printer->name = name;
  printer->uri = text_of(cups, answer, "printer-uri-supported");
  if (printer->uri.empty()) printer->uri = local_uri(cups, printer->name);
  cups.ippDelete(answer);
  return true;
}

class PrintJobChannel final : public OutputChannel {
 public:
  PrintJobChannel(std::unique_ptr<Connection> connection, std::string shown, std::string queue,
                  std::string resource)
      : connection_(std::move(connection)),
        shown_(std::move(shown)),
        queue_(std::move(queue)),
        resource_(std::move(resource)) {}

  ~PrintJobChannel() override { abandon(); }

  Status write(std::string_view bytes) override {
    if (closed_) return Status::IoError(about_output(shown_) + "already closed");
    if (!broken_.ok()) return broken_;
    if (bytes.empty()) return Status::Ok();
    if (connection_->cups().cupsWriteRequestData(connection_->http(), bytes.data(), bytes.size()) !=
        HTTP_STATUS_CONTINUE) {
      // The request's data stream is cut somewhere inside: it cannot go on.
      broken_ = request_failure(shown_ + " " + queue_, *connection_);
      return broken_;
    }
    return Status::Ok();
  }

  Status close() override {
    if (closed_) return Status::Ok();
    closed_ = true;
    if (!broken_.ok()) {
      connection_->drop();
      return broken_;
    }
    const Cups& cups = connection_->cups();
    ipp_t* answer = cups.cupsGetResponse(connection_->http(), resource_.c_str());
    Status result;
    if (!answer || cups.ippGetStatusCode(answer) > IPP_STATUS_OK_CONFLICTING) {
      result = request_failure(shown_ + " " + queue_, *connection_);
    } else if (ipp_attribute_t* id = cups.ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER)) {
      job_ = queue_ + "-" + std::to_string(cups.ippGetInteger(id, 0));
    }
    cups.ippDelete(answer);
    connection_->drop();
    return result;
  }

  void abandon() override {
    if (closed_) return;
    closed_ = true;
    // The document never ends, so the spooler makes no job of it.
    connection_->drop();
  }

  std::string job() const override { return job_; }
  bool print_job() const override { return true; }

 private:
  std::unique_ptr<Connection> connection_;
  std::string shown_;
  std::string queue_;     // the destination's name
  std::string resource_;  // where the request went
  Status broken_;         // the write that cut the data stream
  bool closed_ = false;
  std::string job_;
};

}  // namespace

Spooler::~Spooler() = default;

bool CupsSpooler::has_default_destination() {
  // Without libcups there is no spooler to ask: no default destination.
  Status ignored;
  const Cups* cups = load_cups(&ignored);
  if (!cups) return false;
  Connection connection(*cups, timeout_);
  return connection.http() && !default_destination(connection).empty();
}

std::unique_ptr<OutputChannel> open_print_job(const std::string& queue, const std::string& shown,
                                              std::chrono::milliseconds timeout, Status* status,
                                              const char* format) {
  Status ignored;
  Status& st = status ? *status : ignored;
  Status loaded;
  const Cups* cups = load_cups(&loaded);
  if (!cups) {
    st = Status::IoError(about_output(shown) + loaded.message());
    return nullptr;
  }
  auto connection = std::make_unique<Connection>(*cups, timeout);
  if (!connection->http()) {
    st = Status::IoError(does_not_answer(shown));
    return nullptr;
  }
  Printer printer;
  if (!find_printer(*connection, queue, shown, &printer, &st)) return nullptr;
  const std::string& name = printer.name;
  if (printer.stopped) {
    st = Status::IoError(about_output(shown) + name + ": printer stopped");
    return nullptr;
  }
  if (!printer.accepting) {
    st = Status::IoError(about_output(shown) + name + ": not accepting jobs");
    return nullptr;
  }
  const std::string& uri = printer.uri;
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  if (cups->httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user,
                            sizeof user, host, sizeof host, &port, resource,
                            sizeof resource) < HTTP_URI_STATUS_OK) {
    st = Status::IoError(about_output(shown) + name + ": bad printer address " + uri);
    return nullptr;
  }

  ipp_t* request = cups->ippNewRequest(IPP_OP_PRINT_JOB);
  cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cups->cupsUser());
  cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, kJobName);
  cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                     format);
  const http_status_t sent =
      cups->cupsSendRequest(connection->http(), request, resource, CUPS_LENGTH_VARIABLE);
  cups->ippDelete(request);
  if (sent != HTTP_STATUS_CONTINUE) {
    st = connection->timed_out() ? Status::IoError(does_not_answer(shown))
                                 : request_failure(shown + " " + name, *connection);
    return nullptr;
  }
  st = Status::Ok();
  return std::make_unique<PrintJobChannel>(std::move(connection), shown, name, resource);
}

}  // namespace platform
