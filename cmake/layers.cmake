# The layer table: the folders of sources, bottom to top, each with the
# folders whose headers its sources may include besides its own. A folder
# names only folders of rows above its own, so the table has no circle;
# cmake/check_layers.cmake holds every source to it before every build.
#
# The engine's own order: encoding < the catalogue of texts (texts/) < files (the file-system edge alone) <
# the settings, the recognition cache, the journal, the check before a
# batch and the folder watch (side by side) < rules, extract (side by side) < pipeline < the
# jobs (naming, the rename batch); the worker program and the command line
# over it. The window
# program: its resources (res/) below the dialog framework (ui/) and its
# backends, the window's logic (window/) over both and the engine, the
# programs (programs/) at the top. ui/ never includes the dialogs. The
# templates (res/) and the Qt backend take their captions from the
# catalogue (texts/dialog_texts.h, constants alone).
set(kestrune_engine "encoding texts files settings ocr_cache journal name_check watch rules extract pipeline jobs")
set(kestrune_dialogs_below "${kestrune_engine} res ui")
set(KESTRUNE_LAYERS
  "compat:"
  "encoding:"
  "texts: encoding"
  "files: encoding texts"
  "settings: encoding texts files"
  "ocr_cache: encoding texts files"
  "journal: encoding texts files"
  "name_check: encoding texts files"
  "watch: encoding texts files"
  "rules: encoding texts files"
  "extract: compat encoding texts files settings ocr_cache"
  "pipeline: encoding texts files rules extract"
  "jobs: encoding texts files journal name_check rules extract pipeline"
  "pdf_worker: encoding texts files ocr_cache extract"
  "cli: ${kestrune_engine}"
  "res: texts"
  "ui: res encoding"
  "ui/headless: ui res encoding"
  "ui/qt: ui res encoding texts"
  "ui/win32: ui res encoding"
  "window/desktop: ${kestrune_dialogs_below}"
  "window/long_commands: ${kestrune_dialogs_below} window/desktop"
  "window/search_dialog: ${kestrune_dialogs_below} window/desktop"
  "window/main_dialog: ${kestrune_dialogs_below} window/desktop window/long_commands window/search_dialog"
  "window: ${kestrune_dialogs_below} window/desktop window/long_commands window/search_dialog window/main_dialog"
  "programs/qt: ${kestrune_dialogs_below} ui/qt window/desktop window"
  "programs/win32: ${kestrune_dialogs_below} ui/win32 window/desktop window"
)
