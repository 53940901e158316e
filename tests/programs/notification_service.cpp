// A notification service on the session's D-Bus that prints "ready", and then each notification it is sent.
#include <systemd/sd-bus.h>

#include <cstdio>

namespace {

int answer(sd_bus_message* call, void*, sd_bus_error*) {
  if (!sd_bus_message_is_method_call(call, nullptr, "Notify")) {
    return sd_bus_reply_method_return(call, "ssss", "test", "test", "1", "1.2");
  }
  const char* title = nullptr;
  const char* body = nullptr;
  // Notify carries eight arguments. The read takes the first five and keeps the last two of them;
  // both strings belong to the message and stay valid while it is handled.
  if (!sd_bus_message_has_signature(call, "susssasa{sv}i")) return -1;
  sd_bus_message_read(call, "susss", nullptr, nullptr, nullptr, &title, &body);
  std::printf("%s: %s\n", title, body);
  return sd_bus_reply_method_return(call, "u", 1);
}

}  // namespace

int main() {
  // Line buffering lets a reader at the other end of a pipe get each line at once.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0 ||
      sd_bus_add_object(bus, nullptr, "/org/freedesktop/Notifications", answer, nullptr) < 0 ||
      sd_bus_request_name(bus, "org.freedesktop.Notifications", 0) < 0) {
    return 1;
  }
  std::puts("ready");
  // A result of 0 means that nothing is pending, so the loop waits; a negative one ends it.
  for (int handled = 0; handled >= 0; handled = sd_bus_process(bus, nullptr)) {
    if (handled == 0) sd_bus_wait(bus, UINT64_MAX);
  }
}
