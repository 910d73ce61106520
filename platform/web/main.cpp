// Starts Quorbel in a page: the page's script (page.html) makes an instance
// of the program, which runs from start-up to its end and then shows that it
// ended (ExitProcess); the page can start a new instance.
#include <emscripten/emscripten.h>

#include "platform/platform.h"
#include "platform/web/dom.h"
#include "platform/web/edit_box.h"
#include "platform/web/heap_limit.h"

// The limits the page's address sets (page.html), or 0.
EM_JS(double, quorbel_page_memory_limit, (), { return Module.memoryLimit || 0; });
EM_JS(double, quorbel_page_max_line_bytes, (), { return Module.maxLineBytes || 0; });

int main() {
  quorbel::web::DomStart();
  quorbel::web::SetHeapLimit(static_cast<std::size_t>(quorbel_page_memory_limit()));
  quorbel::web::LowerMaxLineBytes(static_cast<std::size_t>(quorbel_page_max_line_bytes()));
  quorbel::platform::ExitProcess(quorbel::RunProgram());
}
