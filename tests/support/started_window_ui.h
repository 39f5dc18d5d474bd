#pragma once
#include <QByteArray>
#include <QSignalSpy>
#include <functional>
#include <memory>
#include <string>

#include "app/hopp_main_ui.h"
#include "support/temp_tree.h"

namespace hopp::test {

// A search window over the data folder `home`, once its first rebuild has ended (FormCreate
// may have ended it itself); `trayProbe` as THoppMain takes it.
inline std::unique_ptr<THoppMain> StartedWindow(const std::string& home,
                                                std::function<bool()> trayProbe = {}) {
  auto window = std::make_unique<THoppMain>(home, std::move(trayProbe));
  QSignalSpy rebuilt(window.get(), &THoppMain::rebuildFinished);
  window->FormCreate();
  if (rebuilt.isEmpty()) rebuilt.wait(10000);
  return window;
}

// Points HOME and the XDG folders into `tree`'s env/ folder, so that no window test touches the
// user's own files.
inline void PointHomeInto(TempTree& tree) {
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    qputenv(name, QByteArray::fromStdString(tree.MakeDir(std::string("env/") + name)));
}

}  // namespace hopp::test
