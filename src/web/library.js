// The C++ host's calls to the page (PageBridge.cpp), handed to page.js's `tegulonPage`.
mergeInto(LibraryManager.library, {
  tegulon_page_show: function (id, caption, width, height, resizable, centred) {
    tegulonPage.showWindow(id, UTF8ToString(caption), width, height, !!resizable, !!centred);
  },
  tegulon_page_hide: function (id) { tegulonPage.hideWindow(id); },
  tegulon_page_size: function (id, width, height) { tegulonPage.sizeWindow(id, width, height); },
  tegulon_page_begin: function (id, left, top, width, height, background) {
    tegulonPage.beginBox(id, left, top, width, height, background);
  },
  tegulon_page_end: function (id) { tegulonPage.endBox(id); },
  tegulon_page_rect: function (id, left, top, width, height, colour) {
    tegulonPage.fillRect(id, left, top, width, height, colour);
  },
  tegulon_page_shape: function (id, left, top, width, height, round, radius, fill, border) {
    tegulonPage.shape(id, left, top, width, height, !!round, radius, fill, border);
  },
  tegulon_page_text: function (id, left, top, width, height, caption, size, fore, back) {
    tegulonPage.text(id, left, top, width, height, UTF8ToString(caption), size, fore, back);
  },
  tegulon_page_button: function (id, left, top, width, height, caption, size, pressed, focused) {
    tegulonPage.button(id, left, top, width, height, UTF8ToString(caption), size, !!pressed,
                       !!focused);
  },
  tegulon_page_arm: function (ms) { tegulonPage.armWake(ms); },
  tegulon_page_request_frame: function () { tegulonPage.requestFrame(); },
  tegulon_page_ended: function (program, error) {
    tegulonPage.ended(UTF8ToString(program), UTF8ToString(error));
  },
});
