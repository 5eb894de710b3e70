#include "gui/bill/panel.h"
#include "data/table.h"
  #  include "app/Window.h"
