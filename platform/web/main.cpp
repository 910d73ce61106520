// Starts Quorbel in a page: the page's script (page.html) makes an instance
// of the program, which runs from start-up to its end and then shows that it
// ended (ExitProcess); the page can start a new instance.
#include <emscripten/emscripten.h>

#include "platform/platform.h"
#include "platform/web/heap_limit.h"

// The limit the page sets on the program's memory, from its address
// (#memory-limit=BYTES), or 0.
EM_JS(double, quorbel_page_memory_limit, (), { return Module.memoryLimit || 0; });

int main() {
  quorbel::web::SetHeapLimit(static_cast<std::size_t>(quorbel_page_memory_limit()));
  quorbel::platform::ExitProcess(quorbel::RunProgram());
}
