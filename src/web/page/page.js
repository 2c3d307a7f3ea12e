// The page's side of the web host: the windows as boxes in the page, their drawing, the browser's
// input and the one wake-up timer. Every rule of the game is in the program (tegulon.wasm); this
// only shows what it draws and reports what the player does.
'use strict';

const tegulonPage = (() => {
  const frameWidth = 4;  // each side; with the caption the frame is the toolkit's 8 by 27 pixels
  const captionHeight = 19;
  // At phone sizes the caption and its buttons are a finger's size whatever the window's scale:
  // 48 CSS pixels, the larger of the platforms' guidelines (44 points, 48 dp).
  const fingerSize = 48;
  const phone = matchMedia('(pointer: coarse), (max-width: 599px), (max-height: 499px)');
  const fingerSized = () => phone.matches;
  // The caption's height on the page, after the window's scale.
  const captionOnPage = () => (fingerSized() ? fingerSize : captionHeight);
  const labelFace = '"Tegulon Sans SemiCondensed", "DejaVu Sans", sans-serif';
  const edition = new URLSearchParams(location.search).get('edition') === '1' ? 1 : 2;
  const programs = {1: 'Tegulon', 2: 'ZorviksTegulon'};

  const windows = new Map();
  let api = null;
  let active = null;
  let wakeTimer = null;
  let cascade = 0;
  let topZ = 1;
  let firstFrameMs = null;
  let pageErrors = [];

  const desk = () => document.getElementById('desk');
  const css = (c) => '#' + (c >>> 0).toString(16).padStart(6, '0');
  const ratio = () => window.devicePixelRatio || 1;
  const element = (tag, className) => Object.assign(document.createElement(tag), {className});

  function say(text, links) {
    const status = document.getElementById('status');
    status.textContent = text;
    for (const [label, href] of links || []) {
      const a = document.createElement('a');
      a.textContent = label;
      a.href = href;
      status.append(' ', a);
    }
    status.hidden = false;
  }

  // --- windows

  function makeWindow(id, caption, resizable, centred) {
    const el = element('div', 'window');
    el.dataset.id = id;
    const bar = element('div', 'caption');
    const title = element('span', 'title');
    title.textContent = caption;
    bar.append(title);
    const w = {id, el, bar, resizable, centred, state: 0, width: 0, height: 0, placed: false};
    const addButton = (name, label, action) => {
      const b = element('button', name);
      b.title = label;
      b.setAttribute('aria-label', label);
      b.addEventListener('pointerdown', (e) => e.stopPropagation());
      b.addEventListener('click', (e) => { e.stopPropagation(); action(); });
      bar.append(b);
    };
    addButton('minimise', 'Minimise', () => setState(w, w.state === 1 ? 0 : 1));
    if (resizable) addButton('maximise', 'Maximise', () => setState(w, w.state === 2 ? 0 : 2));
    addButton('close', 'Close', () => api.close(id));
    const canvas = document.createElement('canvas');
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', caption);
    el.append(bar, canvas);
    w.canvas = canvas;
    w.ctx = canvas.getContext('2d', {alpha: false});
    el.addEventListener('pointerdown', () => activate(w), true);
    bar.addEventListener('pointerdown', (e) => dragFrame(w, e, 'move'));
    bar.addEventListener('dblclick', () => { if (w.state === 1) setState(w, 0); });
    if (resizable) el.addEventListener('pointerdown', (e) => { if (e.target === el) dragFrame(w, e, 'size'); });
    wirePointer(w);
    desk().append(el);
    windows.set(id, w);
    return w;
  }

  // A window larger than the page (a phone's) is shown smaller, whole: the program still sees its
  // own size, and the canvas keeps a pixel for every device pixel.
  function fit(w) {
    const d = desk(), finger = fingerSized();
    // At a finger's size the caption keeps its size on the page: only the rest is scaled.
    const fixed = finger ? fingerSize : 0;
    const outerWidth = w.width + 2 * frameWidth;
    const scaledHeight = w.height + 2 * frameWidth + (finger ? 0 : captionHeight);
    const k = w.state === 2 ? 1 : Math.min(1, d.clientWidth / outerWidth, (d.clientHeight - fixed) / scaledHeight);
    w.scale = k > 0 ? k : 1;
    w.el.style.transform = w.scale < 1 ? `scale(${w.scale})` : '';
    w.el.classList.toggle('finger', finger);
    w.el.style.setProperty('--unscale', finger ? String(1 / w.scale) : '1');
    return [outerWidth * w.scale, scaledHeight * w.scale + fixed];
  }

  function centre(w, outerWidth, outerHeight) {
    const d = desk();
    w.left = Math.max(0, Math.round((d.clientWidth - outerWidth) / 2));
    w.top = Math.max(0, Math.round((d.clientHeight - outerHeight) / 2));
  }

  function place(w) {
    if (w.placed) return;
    w.placed = true;
    const [outerWidth, outerHeight] = fit(w);
    if (w.centred || w.scale < 1) {
      centre(w, outerWidth, outerHeight);
    } else {
      w.left = w.top = 16 + 24 * cascade++;
    }
    w.wanted = {left: w.left, top: w.top};
    position(w);
  }

  // The page's size changed: the window is fitted again and kept inside the page, as near the
  // place the player left it as the page allows. A centred window that no longer fits there is
  // centred again.
  function keepInside(w) {
    const [outerWidth, outerHeight] = fit(w);
    const d = desk();
    const inside = (left, top) => left >= 0 && top >= 0 && left + outerWidth <= d.clientWidth &&
                                  top + outerHeight <= d.clientHeight;
    const {left, top} = w.wanted;
    if (inside(left, top)) {
      w.left = left;
      w.top = top;
    } else if (w.centred) {
      centre(w, outerWidth, outerHeight);
    } else {
      w.left = Math.max(0, Math.min(left, Math.round(d.clientWidth - outerWidth)));
      w.top = Math.max(0, Math.min(top, Math.round(d.clientHeight - outerHeight)));
    }
    position(w);
  }

  function position(w) {
    w.el.style.left = w.left + 'px';
    w.el.style.top = w.top + 'px';
  }

  function setClient(w, width, height) {
    w.width = width;
    w.height = height;
    if (w.placed) fit(w);
    const r = ratio() * (w.scale || 1);
    w.ratio = r;
    w.canvas.style.width = width + 'px';
    w.canvas.style.height = height + 'px';
    w.canvas.width = Math.max(1, Math.round(width * r));
    w.canvas.height = Math.max(1, Math.round(height * r));
  }

  function activate(w) {
    if (active === w) return;
    if (active) active.el.classList.remove('active');
    active = w;
    w.el.classList.add('active');
    w.el.style.zIndex = ++topZ;
  }

  // A maximised window's client area: the page's, less the frame.
  const maximisedSize = () => [desk().clientWidth - 2 * frameWidth,
                               desk().clientHeight - captionOnPage() - 2 * frameWidth];

  // 0 normal, 1 minimised, 2 maximised, as the program's window state counts them.
  function setState(w, state) {
    if (state === w.state) return;
    const restored = w.state === 2;
    let width = w.width, height = w.height;
    if (restored) {
      ({left: w.left, top: w.top, width, height} = w.saved);
      position(w);
    } else if (state === 2) {
      w.saved = {left: w.left, top: w.top, width: w.width, height: w.height};
      w.left = w.top = 0;
      position(w);
      [width, height] = maximisedSize();
    }
    w.state = state;
    w.el.classList.toggle('minimised', state === 1);
    w.el.classList.toggle('maximised', state === 2);
    api.frame(w.id, state, width, height);
    if (restored) keepInside(w);
  }

  // Dragging the caption moves the window; dragging the frame of a sizeable one sizes it, the
  // program deciding the size it takes. The pointer's moves are gathered for the next frame,
  // which takes the latest, and the release takes its own place: the drag ends where the pointer
  // ended, however busy the page.
  function dragFrame(w, e, what) {
    if (e.button !== 0 || w.state === 2) return;
    e.preventDefault();
    const target = e.currentTarget;
    target.setPointerCapture(e.pointerId);
    const start = {x: e.clientX, y: e.clientY, left: w.left, top: w.top, width: w.width, height: w.height};
    const rect = w.el.getBoundingClientRect();
    const right = e.clientX > rect.right - 2 * frameWidth, bottom = e.clientY > rect.bottom - 2 * frameWidth;
    let latest = null, pending = null;
    const apply = () => {
      if (pending !== null) cancelAnimationFrame(pending);
      pending = null;
      if (!latest) return;
      const dx = latest.x - start.x, dy = latest.y - start.y;
      latest = null;
      if (what === 'move') {
        w.left = start.left + dx;
        w.top = Math.max(0, start.top + dy);
        w.wanted = {left: w.left, top: w.top};
        position(w);
      } else {
        const width = Math.max(1, right ? Math.round(start.width + dx / w.scale) : w.width);
        const height = Math.max(1, bottom ? Math.round(start.height + dy / w.scale) : w.height);
        api.frame(w.id, 0, width, height);
      }
    };
    const move = (m) => {
      latest = {x: m.clientX, y: m.clientY};
      if (pending === null) pending = requestAnimationFrame(apply);
    };
    const end = (m) => {
      if (m.type === 'pointerup') latest = {x: m.clientX, y: m.clientY};
      apply();
      target.removeEventListener('pointermove', move);
      target.removeEventListener('pointerup', end);
      target.removeEventListener('pointercancel', end);
    };
    target.addEventListener('pointermove', move);
    target.addEventListener('pointerup', end);
    target.addEventListener('pointercancel', end);
  }

  // --- input

  const buttonBit = (b) => (b === 0 ? 1 : b === 1 ? 4 : b === 2 ? 2 : 0);
  // The page's buttons mask (1 left, 2 right, 4 middle) is the program's own.
  const heldButtons = (e) => e.buttons & 7;
  const shiftOf = (e) => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);

  function wirePointer(w) {
    const c = w.canvas;
    const report = (phase, e) => {
      const r = c.getBoundingClientRect();
      const x = (e.clientX - r.left) * (w.width / (r.width || 1));
      const y = (e.clientY - r.top) * (w.height / (r.height || 1));
      // A finger presses a button it lands within a finger's size of, in the window's pixels.
      api.pointer(w.id, phase, buttonBit(e.button), heldButtons(e), shiftOf(e), x, y,
                  e.pointerType === 'touch' ? fingerSize * w.width / (r.width || 1) : 0);
    };
    c.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      // The toolkit's capture: after a press every move comes to the window until the release.
      c.setPointerCapture(e.pointerId);
      report(0, e);
    });
    c.addEventListener('pointermove', (e) => report(1, e));
    for (const type of ['pointerup', 'pointercancel']) c.addEventListener(type, (e) => report(2, e));
    c.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  function keyDown(e) {
    if (!active || !api || e.isComposing) return;
    // The page's own links and help keep their keys.
    if (e.target instanceof Element && e.target.closest('header, #status')) return;
    const numLock = e.getModifierState ? e.getModifierState('NumLock') : true;
    const taken = api.key(active.id, e.keyCode, e.key, e.code, e.location, numLock ? 1 : 0,
                          e.shiftKey ? 1 : 0, e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0);
    // The browser keeps its own shortcuts (with Ctrl or the command key), and the rest is the
    // game's: Tab, Space or an arrow must not scroll the page or move its focus.
    if (taken && !e.ctrlKey && !e.metaKey) e.preventDefault();
  }

  // --- drawing, in logical pixels scaled to the device's

  function beginBox(id, left, top, width, height, background) {
    const w = windows.get(id);
    const ctx = w.ctx, r = w.ratio;
    ctx.save();
    // The clip on whole device pixels, so that neighbouring boxes never leave a seam.
    const x0 = Math.floor(left * r), y0 = Math.floor(top * r);
    const x1 = Math.ceil((left + width) * r), y1 = Math.ceil((top + height) * r);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.rect(x0, y0, x1 - x0, y1 - y0);
    ctx.clip();
    ctx.fillStyle = css(background);
    ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
    ctx.setTransform(r, 0, 0, r, 0, 0);
  }

  function endBox(id) {
    windows.get(id).ctx.restore();
    if (firstFrameMs === null) {
      firstFrameMs = performance.now();
      performance.mark('tegulon-first-frame');
    }
  }

  function fillRect(id, left, top, width, height, colour) {
    const ctx = windows.get(id).ctx;
    ctx.fillStyle = css(colour);
    ctx.fillRect(left, top, width, height);
  }

  // What follows is drawn inside the box, until ctx.restore().
  function clipTo(ctx, left, top, width, height) {
    ctx.save();
    ctx.beginPath();
    ctx.rect(left, top, width, height);
    ctx.clip();
  }

  // A rounded rectangle's path, where the browser's canvas has no roundRect of its own.
  function roundedRect(ctx, left, top, width, height, radius) {
    if (ctx.roundRect) return ctx.roundRect(left, top, width, height, radius);
    const r = Math.min(radius, width / 2, height / 2);
    ctx.moveTo(left + r, top);
    ctx.arcTo(left + width, top, left + width, top + height, r);
    ctx.arcTo(left + width, top + height, left, top + height, r);
    ctx.arcTo(left, top + height, left, top, r);
    ctx.arcTo(left, top, left + width, top, r);
    ctx.closePath();
  }

  function shape(id, left, top, width, height, round, radius, fill, border) {
    const ctx = windows.get(id).ctx;
    ctx.beginPath();
    if (round) {
      ctx.ellipse(left + width / 2, top + height / 2, width / 2, height / 2, 0, 0, 2 * Math.PI);
    } else if (radius > 0) {
      roundedRect(ctx, left, top, width, height, radius);
    } else {
      ctx.rect(left, top, width, height);
    }
    ctx.fillStyle = css(fill);
    ctx.fill();
    if (border >= 0) {
      ctx.lineWidth = 1;
      ctx.lineJoin = 'miter';
      ctx.strokeStyle = css(border);
      ctx.stroke();
    }
  }

  const ascents = new Map();
  function ascent(ctx, font) {
    let a = ascents.get(font);
    if (a === undefined) {
      ctx.font = font;
      // As the desktop sets a line: its top at the box's top, the baseline a whole ascent below.
      // (DejaVu's own ascent, 1901 of 2048 units, where the browser does not tell it.)
      const measured = ctx.measureText('Hg').fontBoundingBoxAscent;
      a = Math.round(measured === undefined ? parseFloat(font) * 1901 / 2048 : measured);
      ascents.set(font, a);
    }
    return a;
  }

  function text(id, left, top, width, height, caption, size, fore, back) {
    const ctx = windows.get(id).ctx;
    clipTo(ctx, left, top, width, height);
    ctx.fillStyle = css(back);
    ctx.fillRect(left, top, width, height);
    const font = `${size}px ${labelFace}`;
    const a = ascent(ctx, font);
    ctx.font = font;
    ctx.fillStyle = css(fore);
    ctx.textBaseline = 'alphabetic';
    ctx.fillText(caption, left, top + a);
    ctx.restore();
  }

  // A push button as the desktop's style draws one: a rounded frame, a soft gradient, sunken while
  // held, the focus shown in the highlight colour.
  function button(id, left, top, width, height, caption, size, pressed, focused) {
    const ctx = windows.get(id).ctx;
    clipTo(ctx, left, top, width, height);
    const g = ctx.createLinearGradient(0, top, 0, top + height);
    g.addColorStop(0, pressed ? '#d6d6d6' : '#f7f7f7');
    g.addColorStop(1, pressed ? '#dedede' : '#e6e6e6');
    ctx.beginPath();
    roundedRect(ctx, left + 0.5, top + 0.5, width - 1, height - 1, 2);
    ctx.fillStyle = g;
    ctx.fill();
    ctx.lineWidth = 1;
    ctx.strokeStyle = focused ? '#308cc6' : '#9f9f9f';
    ctx.stroke();
    if (focused) {
      ctx.beginPath();
      roundedRect(ctx, left + 1.5, top + 1.5, width - 3, height - 3, 1.5);
      ctx.strokeStyle = 'rgba(48, 140, 198, 0.5)';
      ctx.stroke();
    }
    ctx.font = `${size}px ${labelFace}`;
    ctx.fillStyle = '#000000';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(caption, left + width / 2 + (pressed ? 1 : 0), top + height / 2 + (pressed ? 1 : 0));
    ctx.restore();
  }

  // --- the host's other calls

  function showWindow(id, caption, width, height, resizable, centred) {
    const w = windows.get(id) || makeWindow(id, caption, resizable, centred);
    w.el.hidden = false;
    w.width = width;
    w.height = height;
    place(w);
    setClient(w, width, height);
    activate(w);
  }

  function hideWindow(id) {
    const w = windows.get(id);
    w.el.hidden = true;
    if (active === w) active = null;
  }

  function sizeWindow(id, width, height) {
    setClient(windows.get(id), width, height);
  }

  // One paint a frame, however much input came since the last: the program asks once a frame.
  let paintedTicks = 0;
  function requestFrame() {
    requestAnimationFrame(() => {
      api.paintFrame();
      paintedTicks = api.ticks();
    });
  }

  function armWake(ms) {
    if (wakeTimer !== null) clearTimeout(wakeTimer);
    wakeTimer = null;
    // A one-shot timer for the next quantum's deadline; a hidden tab's browser holds it back to
    // once a second or so, and the program then runs the late ticks as one.
    if (ms >= 0) wakeTimer = setTimeout(() => { wakeTimer = null; api.wake(); }, ms);
  }

  function ended(program, error) {
    const other = edition === 1 ? 2 : 1;
    const links = [['Play again', location.pathname + location.search],
                   [`Play ${programs[other]}`, other === 2 ? '?' : '?edition=1']];
    if (error) say(`${program} stopped on an error: ${error}.`, links);
    else say(`${program} has ended: its last window was closed.`, links);
    document.body.classList.add('ended');
  }

  // --- start

  function watchRatio() {
    const query = matchMedia(`(resolution: ${ratio()}dppx)`);
    query.addEventListener('change', () => {
      for (const w of windows.values()) setClient(w, w.width, w.height);
      if (api) api.repaint();
      watchRatio();
    }, {once: true});
  }

  function failed(text) {
    pageErrors.push(text);
    say(`${programs[edition]} stopped: ${text}`, [['Play again', location.pathname + location.search]]);
  }

  function start(module) {
    // The program's calls (main.cpp): numbers go as they are, only the key's strings are copied.
    api = {
      start: module._tegulon_start, wake: module._tegulon_wake, pointer: module._tegulon_pointer,
      close: module._tegulon_close, frame: module._tegulon_frame, repaint: module._tegulon_repaint,
      paintFrame: module._tegulon_paint_frame, ticks: module._tegulon_ticks,
      key: module.cwrap('tegulon_key', 'number',
                        ['number', 'number', 'string', 'string', 'number', 'number', 'number', 'number', 'number']),
    };
    document.addEventListener('keydown', keyDown);
    // A maximised window follows the page's size, as one follows the screen's.
    // A window shown smaller is fitted again.
    window.addEventListener('resize', () => {
      let refitted = false;
      for (const w of windows.values()) {
        if (w.el.hidden) continue;
        if (w.state === 2) {
          api.frame(w.id, 2, ...maximisedSize());
        } else {
          const before = w.scale;
          keepInside(w);
          if (w.scale !== before) {
            setClient(w, w.width, w.height);
            refitted = true;
          }
        }
      }
      if (refitted) api.repaint();
    });
    watchRatio();
    document.title = programs[edition];
    performance.mark('tegulon-start');
    api.start(edition);
  }

  window.addEventListener('error', (e) => failed(e.message || 'a script error'));
  window.addEventListener('unhandledrejection', (e) => failed(String(e.reason)));

  return {
    showWindow, hideWindow, sizeWindow, beginBox, endBox, fillRect, shape, text, button, armWake,
    requestFrame,
    ended, start, failed, edition,
    // What the browser tests and the benchmark read.
    ticks: () => (api ? api.ticks() : 0),
    paintedTicks: () => paintedTicks,  // the ticks run when the canvas was last painted
    firstFrameMs: () => firstFrameMs,
    errors: () => pageErrors.slice(),
  };
})();

// The game's one fetch, begun as the page's script runs (as early as a preload would, and
// matched to it in every engine, as a preload is not), handed to emscripten to compile while it
// downloads.
const tegulonWasm = fetch('tegulon.wasm', {credentials: 'same-origin'});
// And a copy kept for play without a network (below), from the same fetch.
const tegulonWasmKept = window.caches && location.protocol !== 'file:'
  ? tegulonWasm.then((response) => {
    // Copied before the compiler reads it (this runs first: it was asked first).
    const copy = response.clone();
    return response.ok && caches.open('tegulon-site').then((cache) => cache.put('tegulon.wasm', copy));
  }).catch(() => {})
  : Promise.resolve();

// Emscripten's module: it starts the program once the fonts the labels are set in are loaded too.
var Module = {
  onAbort: (what) => tegulonPage.failed(String(what)),
  printErr: (text) => console.error(text),
  instantiateWasm(imports, receive) {
    tegulonWasm.then((response) => {
      if (!response.ok) throw new Error(`tegulon.wasm: ${response.status}`);
      // Compiled as it comes where the server says it is wasm; else from the whole file.
      if (WebAssembly.instantiateStreaming && response.headers.get('Content-Type') === 'application/wasm')
        return WebAssembly.instantiateStreaming(response, imports);
      return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
    }).then((result) => receive(result.instance, result.module),
            (error) => tegulonPage.failed(String(error.message || error)));
    return {};
  },
};
// Kept for play without a network, and installable: the worker keeps the site (worker.js), and
// the page keeps what its first start fetched, taken from the browser's cache, not the network.
if ('serviceWorker' in navigator && window.caches && location.protocol !== 'file:') {
  const site = ['./', 'page.css', 'page.js', 'tegulon.js', 'tegulon.webmanifest',
                'tegulon.png', 'icons/tegulon-128.png', 'icons/tegulon-256.png',
                'fonts/DejaVuSansCondensed.woff2', 'fonts/DejaVuSans.woff2'];
  // Before the worker controls the page: its fetches would go to the network.
  addEventListener('load', () => {
    caches.open('tegulon-site').then((cache) => Promise.all(site.map(async (file) => {
      if (await cache.match(file)) return;
      const response = await fetch(file, {cache: 'force-cache'});
      if (response.ok) await cache.put(file, response);
    }))).catch(() => {}).then(() => tegulonWasmKept)
      .then(() => navigator.serviceWorker.register('worker.js')).catch(() => {});
  });
}
{
  // Marked on the page's timeline, for the benchmark's first frame.
  const runtime = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; })
    .then(() => performance.mark('tegulon-runtime'));
  // The canvas draws only in the labels' face; the captions' may come later.
  const fonts = document.fonts.load('13px "Tegulon Sans SemiCondensed"')
    .then(() => performance.mark('tegulon-font'), () => {});
  Promise.all([runtime, fonts]).then(() => tegulonPage.start(Module));
}
