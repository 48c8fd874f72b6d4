/*
 * Runs HTTPS requests on one libcurl multi handle and hands their results to routines or
 * callbacks. A request is made as a State in the client's table, waits in a queue until a transfer
 * slot is free, and moves forward whenever Poll runs. Finish is the common end for success,
 * failure, refusal and cancelling: it either calls the callback or leaves the result in the table
 * to be taken. Callers hold just an id, and an id no longer in the table reads as cancelled.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Http {

// While a transfer runs, libcurl holds raw pointers to this object, its POST body and its header
// list, so it must stay at one address and outlive `easy`.
struct State {
  uint64_t id = 0;
  std::string url;
  HttpOptions options;
  bool post = false;
  std::string postBody;
  std::string method;                    // "" for GET or POST as above, else "PUT", "DELETE"
  std::vector<std::string> extraHeaders;  // never logged: may carry a token
  HttpResult result;
  bool done = false;
  std::function<void(const HttpResult&)> onDone;
  bool tooLarge = false;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
};

namespace {

// `table` lets an id find its State; `running` and `queued` own it as well, so a State survives
// its removal from the table while work on it goes on.
struct Client {
  CURLM* multi = nullptr;
  std::vector<std::shared_ptr<State>> running;
  std::deque<std::shared_ptr<State>> queued;
  std::unordered_map<uint64_t, std::shared_ptr<State>> table;  // every request not yet taken
  std::deque<uint64_t> finishedUntaken;
  uint64_t nextId = 1;
  std::string caFile;
  int maxConcurrent = 6;
  bool hooked = false;

  ~Client() {
    for (auto& s : running) Release(*s);
    if (multi) curl_multi_cleanup(multi);
  }
  // Order matters: the easy handle leaves the multi handle before its cleanup, and the header list
  // is freed once no transfer can read it. Calling it again does nothing, as both pointers are
  // nulled.
  void Release(State& s) {
    if (s.easy) {
      if (multi) curl_multi_remove_handle(multi, s.easy);
      curl_easy_cleanup(s.easy);
      s.easy = nullptr;
    }
    if (s.headers) curl_slist_free_all(s.headers);
    s.headers = nullptr;
  }
};

Client& C() {
  static Client c;
  if (!c.multi) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    c.multi = curl_multi_init();
  }
  // Registered once, on first use of the client; from then on the engine's poll hook drives the
  // transfers.
  if (!c.hooked) {
    c.hooked = true;
    Engine::GetHooks().poll.push_back([] { Poll(0); });
    Engine::GetHooks().cancelOutside.push_back([] { CancelAll(); });
  }
  return c;
}

// Returning fewer bytes than were offered makes libcurl abort. With a cap of 1000 and 900 bytes
// kept, a chunk of 100 still fits and one of 101 sets tooLarge.
size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* s = static_cast<State*>(user);
  size_t len = size * n;
  if (s->result.body.size() + len > s->options.maxBody) {
    s->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  s->result.body.append(data, len);
  return len;
}

bool IsHttps(const std::string& url) {
  if (url.size() < 8) return false;
  std::string scheme = url.substr(0, 8);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme == "https://";
}

// The caller must hold its own shared_ptr if it uses the State afterwards, since the table's
// reference may go here.
void Finish(State& s, std::string status) {
  s.result.status = std::move(status);
  if (!s.result.ok()) s.result.body.clear();
  s.result.body.shrink_to_fit();
  s.done = true;
  Client& c = C();
  if (s.onDone) {
    // The callback and a copy of the result are moved to locals first, so the callback can start
    // new requests without depending on this State.
    auto f = std::move(s.onDone);
    s.onDone = nullptr;
    HttpResult r = s.result;
    c.table.erase(s.id);  // may free s
    f(r);
    return;
  }
  c.finishedUntaken.push_back(s.id);
  // The 65th untaken result pushes out the oldest, whose id then reads as cancelled.
  while (c.finishedUntaken.size() > 64) {
    c.table.erase(c.finishedUntaken.front());
    c.finishedUntaken.pop_front();
  }
}

// Null means the transfer itself completed; Poll still judges the HTTP code. A redirect to a
// scheme other than https ends as CURLE_UNSUPPORTED_PROTOCOL.
const char* StatusFor(CURLcode rc, const State& s) {
  switch (rc) {
    case CURLE_OK: return nullptr;
    case CURLE_UNSUPPORTED_PROTOCOL: return "refused_scheme";
    case CURLE_URL_MALFORMAT: return "bad_url";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return "dns_failed";
    case CURLE_COULDNT_CONNECT: return "connect_failed";
    case CURLE_OPERATION_TIMEDOUT: return "timeout";
    case CURLE_FILESIZE_EXCEEDED: return "too_large";
    case CURLE_WRITE_ERROR: return s.tooLarge ? "too_large" : "network_error";
    case CURLE_TOO_MANY_REDIRECTS: return "too_many_redirects";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return "tls_failed";
    default: return "network_error";
  }
}

// Sets up and starts one transfer. On failure the request is finished here and never enters
// `running`, so it takes up no slot.
void Begin(Client& c, const std::shared_ptr<State>& sp) {
  State& s = *sp;
  s.easy = curl_easy_init();
  if (!s.easy) {
    Finish(s, "network_error");
    return;
  }
  CURL* e = s.easy;
  curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!c.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, c.caFile.c_str());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, s.options.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, s.options.totalTimeoutMs);
  // Stops a transfer whose announced length is over the cap; OnBody counts the bytes that really
  // arrive.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.options.maxBody));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
  // Poll reads this pointer back to match a finished handle to its State.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &s);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "lustrane/" LUSTRANE_VERSION);
  // No compressed answers: the body cap must count what we keep, not what came over the wire.
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, nullptr);
  if (s.post) {
    s.headers = curl_slist_append(s.headers, ("Content-Type: " + s.options.contentType).c_str());
    // libcurl does not copy the body, so postBody must stay unchanged until the transfer ends. The
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.postBody.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, s.postBody.c_str());
  }
  if (!s.method.empty()) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, s.method.c_str());
  for (const auto& h : s.extraHeaders) s.headers = curl_slist_append(s.headers, h.c_str());
  if (s.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.headers);
  if (curl_multi_add_handle(c.multi, e) != CURLM_OK) {
    c.Release(s);
    Finish(s, "network_error");
    return;
  }
  c.running.push_back(sp);
}

void StartQueued(Client& c) {
  while (!c.queued.empty() && static_cast<int>(c.running.size()) < c.maxConcurrent) {
    auto s = c.queued.front();
    // Popped before Begin, because a failing Begin may run a callback that enqueues another
    // request and enters this loop again.
    c.queued.pop_front();
    Begin(c, s);
  }
}

// The State goes into the table at once, so even a request refused before it starts can report its
// status through its id.
std::shared_ptr<State> Make(const std::string& url, HttpOptions options) {
  Client& c = C();
  auto s = std::make_shared<State>();
  s->id = c.nextId++;
  c.table[s->id] = s;
  s->url = url;
  s->options = std::move(options);
  return s;
}

// A refused request is already done when it is returned, so awaiting it does not suspend.
Request Enqueue(std::shared_ptr<State> s) {
  if (!IsHttps(s->url)) {
    Log::Warn("http: refused, not an https address: " + s->url.substr(0, 120));
    Finish(*s, "refused_scheme");
    return Request(s->id);
  }
  Client& c = C();
  c.queued.push_back(s);
  StartQueued(c);
  return Request(s->id);
}

// The pointer is good until the table entry is erased; look it up again after anything that may
// finish or take a request.
State* Find(uint64_t id) {
  auto& t = C().table;
  auto it = t.find(id);
  return it == t.end() ? nullptr : it->second.get();
}

// A request nobody holds any more: reads as cancelled.
const HttpResult& Gone() {
  static HttpResult r = [] {
    HttpResult g;
    g.status = "cancelled";
    return g;
  }();
  return r;
}

}  // namespace

bool Request::await_ready() const noexcept { return done(); }

void Request::await_suspend(Routine::Handle h) const {
  const uint64_t id = id_;
  // Captures the id alone, so each check looks the request up afresh and also ends if its entry
  // has gone.
  detail::SetWaitUntil(h, [id] { return Request(id).done(); });
}

// Takes the result out of the table: awaiting the same id a second time gives "cancelled". The id
// also leaves finishedUntaken, so it no longer counts towards the 64.
HttpResult Request::await_resume() const {
  Client& c = C();
  auto it = c.table.find(id_);
  if (it == c.table.end()) return Gone();
  HttpResult r = std::move(it->second->result);
  c.table.erase(it);
  std::erase(c.finishedUntaken, id_);
  return r;
}

bool Request::done() const {
  State* s = Find(id_);
  return !s || s->done;
}

// Does not take the result. The reference points into the table entry and ends with it.
const HttpResult& Request::result() const {
  State* s = Find(id_);
  return s ? s->result : Gone();
}

// On a pending request a second call replaces the first callback. On a finished one the entry is
// erased before `f` runs, so the result is delivered once.
void Request::OnDone(std::function<void(const HttpResult&)> f) const {
  State* s = Find(id_);
  if (!s) {
    f(Gone());
  } else if (s->done) {
    HttpResult r = s->result;
    C().table.erase(id_);
    std::erase(C().finishedUntaken, id_);
    f(r);
  } else {
    s->onDone = std::move(f);
  }
}

Request Get(const std::string& url) { return Enqueue(Make(url, HttpOptions{})); }

Request Get(const std::string& url, const HttpOptions& options) { return Enqueue(Make(url, options)); }

Request Post(const std::string& url, const std::string& body) { return Post(url, body, HttpOptions{}); }

Request Post(const std::string& url, const std::string& body, const HttpOptions& options) {
  auto s = Make(url, options);
  s->post = true;
  s->postBody = body;
  return Enqueue(std::move(s));
}

Request Send(const std::string& method, const std::string& url, const std::string& body,
             const std::vector<std::string>& headers, const HttpOptions& options) {
  auto s = Make(url, options);
  // PUT travels as a POST with its verb replaced, which is how it gets the body and content type.
  // For DELETE the body is stored but not sent.
  s->post = method == "POST" || method == "PUT";
  s->postBody = body;
  if (method != "GET" && method != "POST") s->method = method;
  for (const auto& h : headers) {
    // A header line is one line: a newline would smuggle in another header or a request.
    if (h.find_first_of("\r\n") != std::string::npos) {
      Finish(*s, "bad_url");
      return Request(s->id);
    }
    s->extraHeaders.push_back(h);
  }
  return Enqueue(std::move(s));
}

void Poll(int waitMs) {
  Client& c = C();
  if (c.running.empty() && c.queued.empty()) return;
  int still = 0;
  if (waitMs > 0) curl_multi_poll(c.multi, nullptr, 0, waitMs, nullptr);
  curl_multi_perform(c.multi, &still);
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(c.multi, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    State* raw = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
    auto it = std::find_if(c.running.begin(), c.running.end(), [&](auto& p) { return p.get() == raw; });
    if (it == c.running.end()) continue;
    // Keeps the State alive through Finish, which may erase the table's reference.
    std::shared_ptr<State> s = *it;
    c.running.erase(it);
    // Read before Release: removing the handle invalidates the message, and the response code
    // needs the live easy handle.
    CURLcode rc = m->data.result;
    curl_easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &s->result.code);
    c.Release(*s);
    if (const char* fail = StatusFor(rc, *s)) {
      s->result.error = curl_easy_strerror(rc);
      // A 204 is ok; a 404 becomes "http_error" with the error "answer 404", and Finish drops its
      // body.
      Finish(*s, fail);
    } else if (s->result.code < 200 || s->result.code > 299) {
      s->result.error = "answer " + std::to_string(s->result.code);
      Finish(*s, "http_error");
    } else {
      Finish(*s, "ok");
    }
  }
  // Gives slots freed above to waiting requests in the same call.
  StartQueued(c);
}

size_t InFlight() {
  Client& c = C();
  return c.running.size() + c.queued.size();
}

void CancelAll() {
  Client& c = C();
  // The lists are emptied before any callback runs. Requests a callback starts go into the fresh
  // lists and are not cancelled by this call.
  auto running = std::move(c.running);
  auto queued = std::move(c.queued);
  c.running.clear();
  c.queued.clear();
  for (auto& s : running) {
    c.Release(*s);
    Finish(*s, "cancelled");
  }
  for (auto& s : queued) Finish(*s, "cancelled");
}

void SetCaFile(const std::string& file) { C().caFile = file; }

const std::string& CaFile() { return C().caFile; }

// At least one, or queued requests would never start. Lowering it leaves running transfers alone.
void SetMaxConcurrent(int n) { C().maxConcurrent = std::max(1, n); }

}  // namespace Http
