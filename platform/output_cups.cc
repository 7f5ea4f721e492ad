#include "platform/output_cups.h"

#include <cups/cups.h>

#include <cstdlib>
#include <iterator>
#include <string_view>

namespace platform {

namespace {

constexpr const char* kJobName = "ZIZUVIVE listing";

// One connection to the spooler whose every wait ends after the timeout.
class Connection {
 public:
  explicit Connection(std::chrono::milliseconds timeout) {
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         static_cast<int>(timeout.count()), nullptr);
    if (http_) httpSetTimeout(http_, static_cast<double>(timeout.count()) / 1000.0, give_up, this);
  }
  ~Connection() { drop(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* http() const { return http_; }
  // True once a wait ran out of time.
  bool timed_out() const { return timed_out_; }
  // Closes the connection, whatever the request on it.
  void drop() {
    if (http_) {
      httpShutdown(http_);
      httpClose(http_);
    }
    http_ = nullptr;
  }

 private:
  static int give_up(http_t*, void* self) {
    static_cast<Connection*>(self)->timed_out_ = true;
    return 0;
  }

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
  const char* said = cupsLastErrorString();
  return Status::IoError(about_output(where) + (said && *said ? said : "refused by the spooler"));
}

// Sends `request` (which it takes) to `resource` and reads the answer: null
// when there is none in time. One request and one wait for the answer,
// never more: the library's own lookups (cupsGetNamedDest) send again after
// a timeout and would keep the program waiting.
ipp_t* ask(Connection& connection, ipp_t* request, const char* resource) {
  const http_status_t sent =
      cupsSendRequest(connection.http(), request, resource, ippLength(request));
  ippDelete(request);
  if (sent != HTTP_STATUS_CONTINUE && sent != HTTP_STATUS_OK) return nullptr;
  return cupsGetResponse(connection.http(), resource);
}

std::string local_uri(const std::string& name) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", name.c_str());
  return uri;
}

std::string text_of(ipp_t* answer, const char* attribute) {
  ipp_attribute_t* a = ippFindAttribute(answer, attribute, IPP_TAG_ZERO);
  const char* text = a ? ippGetString(a, 0, nullptr) : nullptr;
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
  ipp_t* answer = ask(connection, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  std::string name;
  if (answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING)
    name = text_of(answer, "printer-name");
  ippDelete(answer);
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
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               local_uri(printer->name).c_str());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kAsked)), nullptr, kAsked);
  ipp_t* answer = ask(connection, request, "/");
  if (!answer) {
    *status = Status::IoError(does_not_answer(shown));
    return false;
  }
  const ipp_status_t code = ippGetStatusCode(answer);
  if (code > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(answer);
    *status = code == IPP_STATUS_ERROR_NOT_FOUND
                  ? Status::NotFound(about_output(shown) + printer->name + ": no such printer")
                  : request_failure(shown + " " + printer->name, connection);
    return false;
  }
  ipp_attribute_t* state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
  printer->stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
  ipp_attribute_t* accepting =
      ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  printer->accepting = !accepting || ippGetBoolean(accepting, 0);
  if (const std::string name = text_of(answer, "printer-name"); !name.empty()) printer->name = name;
  printer->uri = text_of(answer, "printer-uri-supported");
  if (printer->uri.empty()) printer->uri = local_uri(printer->name);
  ippDelete(answer);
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
    if (cupsWriteRequestData(connection_->http(), bytes.data(), bytes.size()) !=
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
    ipp_t* answer = cupsGetResponse(connection_->http(), resource_.c_str());
    Status result;
    if (!answer || ippGetStatusCode(answer) > IPP_STATUS_OK_CONFLICTING) {
      result = request_failure(shown_ + " " + queue_, *connection_);
    } else if (ipp_attribute_t* id = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER)) {
      job_ = queue_ + "-" + std::to_string(ippGetInteger(id, 0));
    }
    ippDelete(answer);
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
  Connection connection(timeout_);
  return connection.http() && !default_destination(connection).empty();
}

std::unique_ptr<OutputChannel> open_print_job(const std::string& queue, const std::string& shown,
                                              std::chrono::milliseconds timeout, Status* status,
                                              const char* format) {
  Status ignored;
  Status& st = status ? *status : ignored;
  auto connection = std::make_unique<Connection>(timeout);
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
  if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user, sizeof user,
                      host, sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK) {
    st = Status::IoError(about_output(shown) + name + ": bad printer address " + uri);
    return nullptr;
  }

  ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, kJobName);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
  const http_status_t sent =
      cupsSendRequest(connection->http(), request, resource, CUPS_LENGTH_VARIABLE);
  ippDelete(request);
  if (sent != HTTP_STATUS_CONTINUE) {
    st = connection->timed_out() ? Status::IoError(does_not_answer(shown))
                                 : request_failure(shown + " " + name, *connection);
    return nullptr;
  }
  st = Status::Ok();
  return std::make_unique<PrintJobChannel>(std::move(connection), shown, name, resource);
}

}  // namespace platform
