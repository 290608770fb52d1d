// The page of smmain serve: the label as the library draws it, a box over each element, and
// an editor for the selected element's properties. Every change goes to the server, which
// applies it through the element and answers with the label as it is now.
'use strict';

const token = document.querySelector('meta[name="session-token"]').content;
const TWIPS_PER_INCH = 1440;
const TWIPS_PER_MM = TWIPS_PER_INCH / 25.4;
const CSS_DPI = 96;

let label = null;       // the server's summary of the label
let selected = null;    // index of the selected element
let zoom = 2;
let view = 'label';
let pictureRevision = -1;
let units = localStorage.getItem('smmain-units') === 'in' ? 'in' : 'mm';
let fonts = [];         // the installed font families, for the font picker

const $ = (id) => document.getElementById(id);

function px(twips) {
  return twips / TWIPS_PER_INCH * CSS_DPI * zoom;
}

function mm(twips) {
  return (twips / TWIPS_PER_MM).toFixed(1);
}

// A length in the unit the user chose, and back to twips.
function twipsPerUnit() {
  return units === 'in' ? TWIPS_PER_INCH : TWIPS_PER_MM;
}
// Enough places that a figure typed back as shown gives the same twip.
function lengthText(twips) {
  return (twips / twipsPerUnit()).toFixed(units === 'in' ? 4 : 2);
}

// Set once the server that served this page is gone or was replaced: edits cannot reach it.
let serverLost = false;

function loseServer(message) {
  serverLost = true;
  $('banner-text').textContent = message;
  $('banner-load').hidden = true;
  $('banner').hidden = false;
  $('status').textContent = 'Reload the page';
  $('status').className = 'status gone';
}

// A refusal of the session's token means the server was started again since this page was
// loaded: its token is another.
function serverGone(r) {
  if (r.status === 403 && /token/.test(r.json.error || '')) {
    loseServer('This page is no longer open on the server (smmain serve was restarted since ' +
               'it was loaded): reload the page to edit again (changes made here since the ' +
               'last save are not on the server).');
    return true;
  }
  return false;
}

// Requests on their way: the page shows a busy cursor while it waits for the server.
let inFlight = 0;

function setBusy(by) {
  inFlight += by;
  document.body.dataset.busy = inFlight > 0 ? 'true' : 'false';
}

async function api(method, path, body) {
  setBusy(1);
  try {
    return await request(method, path, body);
  } finally {
    setBusy(-1);
  }
}

async function request(method, path, body) {
  const options = { method, headers: { 'X-Session-Token': token } };
  if (body !== undefined) {
    options.headers['Content-Type'] = 'application/json';
    options.body = JSON.stringify(body);
  }
  const response = await fetch(path, options);
  let json = {};
  try {
    json = await response.json();
  } catch (e) {
    json = { error: 'the server answered ' + response.status };
  }
  return { status: response.status, ok: response.ok, json };
}

// The answer to a change: taken by `then` with `error` hidden, or the server's words shown in
// `error` (the fields stay as typed so they can be put right). Whether it was taken.
function answered(r, error, then) {
  if (r.ok) {
    error.hidden = true;
    then(r.json);
    return true;
  }
  if (!serverGone(r)) {
    error.textContent = r.json.error;
    error.hidden = false;
  }
  return false;
}

// A number as typed, or null: an empty field or other text is not a number (Number('') is 0).
function numberOf(text) {
  const t = String(text).trim();
  if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

const NUMBER_TYPES = ['Integer', 'Long', 'Single', 'Double'];

// ---- The label and its boxes ---------------------------------------------------------------

function showLabel(summary) {
  if (!sameServer(summary)) return;
  label = summary;
  $('file-name').textContent = summary.file;
  document.title = summary.file + ' - smmain serve';
  showState(summary);
  showPicture();
  showBoxes();
  showList();
  fillFindings($('label-findings'), summary.findings);
  if (view === 'sheet') {
    showSheet();
    showPageForm();
  }
  if (selected !== null && selected >= summary.elements.length) select(null);
}

// Whether `state` comes from the server this page was loaded from; if not, says so.
let serverId = null;
function sameServer(state) {
  if (serverLost) return false;
  if (!state.server) return true;
  if (serverId === null) serverId = state.server;
  if (state.server === serverId) return true;
  loseServer('smmain serve was restarted since this page was loaded: reload the page to ' +
             'edit again (changes made here since the last save are not on the server).');
  return false;
}

function showState(state) {
  if (!sameServer(state)) return;
  $('undo').disabled = !state.canUndo;
  $('redo').disabled = !state.canRedo;
  const status = $('status');
  status.textContent = state.unsaved ? 'Unsaved changes' : 'Saved';
  status.className = 'status ' + (state.unsaved ? 'unsaved' : 'saved');
  const banner = $('banner');
  if (state.diskProblem) {
    $('banner-text').textContent = 'The file on disk does not load: ' + state.diskProblem;
    $('banner-load').hidden = true;
    banner.hidden = false;
  } else if (state.newerOnDisk) {
    $('banner-text').textContent =
      'The file was changed on disk. Load it (your unsaved changes are dropped), or save to ' +
      'replace it.';
    $('banner-load').hidden = false;
    banner.hidden = false;
  } else {
    banner.hidden = true;
  }
}

function pictureUrl() {
  const dpi = Math.min(600, Math.max(36, Math.round(CSS_DPI * zoom * (window.devicePixelRatio || 1))));
  return '/api/picture.png?dpi=' + dpi + '&revision=' + label.revision + '&token=' + token;
}

function showPicture() {
  const preview = $('preview');
  const key = label.revision * 1000 + zoom;
  preview.style.width = px(label.label.width) + 'px';
  preview.style.height = px(label.label.height) + 'px';
  $('canvas').style.width = preview.style.width;
  $('canvas').style.height = preview.style.height;
  if (key !== pictureRevision) {
    pictureRevision = key;
    preview.src = pictureUrl();
  }
  showRulers();
}

// The library's rulers along the label: centimetres in 0.1 mm steps, or inches in hundredths.
const RULER_PIXELS = 22;
let rulerKey = '';

function showRulers() {
  const width = Math.round(px(label.label.width));
  const height = Math.round(px(label.label.height));
  const perDivision = units === 'in' ? TWIPS_PER_INCH : 10 * TWIPS_PER_MM;
  const key = [width, height, units].join();
  $('ruler-unit').textContent = units === 'in' ? 'in' : 'cm';
  if (key === rulerKey) return;
  rulerKey = key;
  const url = (axis, length, w, h) => '/api/ruler.png?axis=' + axis + '&length=' +
    length.toFixed(4) + '&width=' + w + '&height=' + h + '&token=' + token;
  const across = $('ruler-h');
  across.style.width = width + 'px';
  across.style.height = RULER_PIXELS + 'px';
  across.src = url('h', label.label.width / perDivision, width, RULER_PIXELS);
  const down = $('ruler-v');
  down.style.width = RULER_PIXELS + 'px';
  down.style.height = height + 'px';
  down.src = url('v', label.label.height / perDivision, RULER_PIXELS, height);
}

function placeBox(box, e) {
  box.style.left = px(e.left) + 'px';
  box.style.top = px(e.top) + 'px';
  box.style.width = Math.max(4, px(e.width)) + 'px';
  box.style.height = Math.max(4, px(e.height)) + 'px';
}

function showBoxes() {
  const boxes = $('boxes');
  boxes.replaceChildren();
  for (const e of label.elements) {
    const box = document.createElement('div');
    box.className = 'box' + (e.index === selected ? ' selected' : '') +
                    (e.tag === 'P' ? '' : ' unprinted');
    box.id = 'box-' + e.name;
    box.dataset.index = e.index;
    box.title = e.name + ' (' + e.class + ')';
    placeBox(box, e);
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = e.name;
    box.append(name);
    const handle = document.createElement('div');
    handle.className = 'handle';
    box.append(handle);
    dragging(box, handle, e);
    boxes.append(box);
  }
}

function showList() {
  const list = $('element-list');
  list.replaceChildren(new Option('(none)', ''));
  for (const e of label.elements) list.append(new Option(e.name + ' - ' + e.class, e.index));
  list.value = selected === null ? '' : String(selected);
}

// Moving a box by its body and sizing it by its corner, with pointer events; the server snaps
// the result to 0.1 mm.
function dragging(box, handle, e) {
  let start = null;
  box.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    select(e.index);
    start = { x: event.clientX, y: event.clientY, resize: event.target === handle };
    box.setPointerCapture(event.pointerId);
  });
  box.addEventListener('pointermove', (event) => {
    if (!start) return;
    const dx = event.clientX - start.x;
    const dy = event.clientY - start.y;
    if (start.resize) {
      box.style.width = Math.max(4, px(e.width) + dx) + 'px';
      box.style.height = Math.max(4, px(e.height) + dy) + 'px';
    } else {
      box.style.left = px(e.left) + dx + 'px';
      box.style.top = px(e.top) + dy + 'px';
    }
  });
  const finish = async (event) => {
    if (!start) return;
    const dx = event.clientX - start.x;
    const dy = event.clientY - start.y;
    const resize = start.resize;
    start = null;
    if (Math.abs(dx) < 1 && Math.abs(dy) < 1) return;
    const twips = (d) => d / zoom / CSS_DPI * TWIPS_PER_INCH;
    const place = { left: e.left, top: e.top };
    if (resize) {
      place.width = Math.max(0, snapped(e.left + e.width + twips(dx), e.index, 'x') - e.left);
      place.height = Math.max(0, snapped(e.top + e.height + twips(dy), e.index, 'y') - e.top);
    } else {
      // The nearer of the element's two edges decides where it snaps.
      const left = e.left + twips(dx);
      const top = e.top + twips(dy);
      place.left = snapEdges(left, e.width, e.index, 'x');
      place.top = snapEdges(top, e.height, e.index, 'y');
    }
    await sendPlace(e.index, place);
  };
  box.addEventListener('pointerup', finish);
  box.addEventListener('pointercancel', () => {
    start = null;
    placeBox(box, e);
  });
}

// Snapping: to the edges of the other elements and of the label when one is within a few
// pixels, else to whole millimetres. Off, the server still rounds to 0.1 mm.
const SNAP_PIXELS = 6;

function snapped(twips, index, axis) {
  if (!$('snap').checked) return twips;
  const near = SNAP_PIXELS / zoom / CSS_DPI * TWIPS_PER_INCH;
  const edges = [0, axis === 'x' ? label.label.width : label.label.height];
  for (const o of label.elements) {
    if (o.index === index) continue;
    if (axis === 'x') edges.push(o.left, o.left + o.width);
    else edges.push(o.top, o.top + o.height);
  }
  let best = null;
  for (const edge of edges)
    if (Math.abs(edge - twips) <= near && (best === null || Math.abs(edge - twips) < Math.abs(best - twips)))
      best = edge;
  return best !== null ? best : Math.round(twips / TWIPS_PER_MM) * TWIPS_PER_MM;
}

function snapEdges(start, size, index, axis) {
  if (!$('snap').checked) return start;
  const byStart = snapped(start, index, axis);
  const byEnd = snapped(start + size, index, axis) - size;
  return Math.abs(byEnd - start) < Math.abs(byStart - start) ? byEnd : byStart;
}

async function sendPlace(index, place) {
  const r = await api('POST', '/api/elements/' + index + '/place', place);
  if (!answered(r, $('place-error'), applyChange) && !serverLost) await refresh();
}

// ---- The sheet -----------------------------------------------------------------------------

function showSheet() {
  const s = label.sheet;
  const sheet = $('sheet');
  // The whole page fits a column of about 700 pixels.
  const scale = Math.min(1, 700 / Math.max(1, s.width / TWIPS_PER_INCH * CSS_DPI));
  const at = (twips) => twips / TWIPS_PER_INCH * CSS_DPI * scale + 'px';
  sheet.style.width = at(s.width);
  sheet.style.height = at(s.height);
  sheet.replaceChildren();
  const url = pictureUrl();
  for (let row = 0; row < s.down; ++row) {
    for (let column = 0; column < s.across; ++column) {
      const slot = document.createElement('img');
      slot.className = 'slot';
      slot.alt = 'label ' + (row * s.across + column + 1);
      slot.src = url;
      slot.style.left = at(s.firstLeft + column * s.pitchX);
      slot.style.top = at(s.firstTop + row * s.pitchY);
      slot.style.width = at(label.label.width);
      slot.style.height = at(label.label.height);
      sheet.append(slot);
    }
  }
  $('sheet-caption').textContent = s.across + ' across x ' + s.down + ' down, labels ' +
    mm(label.label.width) + ' x ' + mm(label.label.height) + ' mm, pitch ' + mm(s.pitchX) +
    ' x ' + mm(s.pitchY) + ' mm';
}

// ---- The sheet and the label's size --------------------------------------------------------

// The page settings a label file holds, as a person names them.
const PAGE_FIELDS = [
  ['printer', 'Printer', 'printer'],
  ['unit', 'Unit', [[6, 'mm'], [5, 'inches'], [7, 'cm']]],
  ['paper', 'Paper', [[0, 'the printer\'s own'], [1, 'A4'], [5, 'Letter'], [2, 'Legal'],
                      [3, 'custom (the pitches, or paper width and height)']]],
  ['orientation', 'Orientation', [[1, 'portrait'], [2, 'landscape']]],
  ['across', 'Labels across', 'number'], ['down', 'Labels down', 'number'],
  ['labelWidth', 'Label width', 'number'], ['labelHeight', 'Label height', 'number'],
  ['hPitch', 'Pitch across', 'number'], ['vPitch', 'Pitch down', 'number'],
  ['firstLeft', 'First label from the left', 'number'],
  ['firstTop', 'First label from the top', 'number'],
  ['stock', 'Stock (its figures, unless given here)', 'stock'],
];
let printerNames = null;

async function showPageForm() {
  if (printerNames === null) {
    const r = await api('GET', '/api/printers');
    printerNames = r.ok ? r.json.printers.map((p) => p.name) : [];
  }
  const page = label.page || {};
  const fields = $('page-fields');
  if (document.activeElement && fields.contains(document.activeElement)) return;
  fields.replaceChildren();
  for (const [key, name, kind] of PAGE_FIELDS) {
    const row = document.createElement('label');
    row.className = 'page-field';
    row.append(name + ' ');
    let input;
    if (kind === 'printer' || Array.isArray(kind)) {
      input = document.createElement('select');
      const choices = kind === 'printer' ? printerNames.map((n) => [n, n]) : kind;
      if (page[key] === undefined) input.append(new Option('(not given)', ''));
      for (const [value, text] of choices) input.append(new Option(text, value));
      input.value = page[key] === undefined ? '' : String(page[key]);
    } else {
      input = document.createElement('input');
      input.type = 'text';
      input.value = page[key] === undefined ? '' : String(page[key]);
      if (kind === 'number') input.inputMode = 'decimal';
      if (kind === 'stock') input.readOnly = true;
    }
    input.id = 'page-' + key;
    input.addEventListener('change', () => setPage(key, kind, input.value));
    row.append(input);
    fields.append(row);
  }
}

async function setPage(key, kind, text) {
  const error = $('page-error');
  let value = text.trim() === '' ? null : text;
  if (value !== null && kind !== 'printer' && kind !== 'stock') {
    value = numberOf(text.replace(',', '.'));
    if (value === null) {
      error.textContent = key + ' takes a number; nothing was changed';
      error.hidden = false;
      return;
    }
  }
  const r = await api('POST', '/api/page', { key, value });
  answered(r, error, (json) => showLabel(json.label));
}

// ---- Label stocks by name ---------------------------------------------------------------

let stockList = [];

async function loadStocks() {
  const r = await api('GET', '/api/stocks');
  if (!r.ok) return;
  stockList = r.json.stocks;
  showStocks(r.json.stock);
}

function showStocks(current) {
  const words = $('stock-search').value.toLowerCase().split(/\s+/).filter(Boolean);
  const list = $('stock-list');
  list.replaceChildren();
  for (const s of stockList) {
    const text = (s.name + ' ' + s.geometry).toLowerCase();
    if (!words.every((w) => text.includes(w))) continue;
    const option = new Option(s.name + ' - ' + s.geometry, s.name);
    option.title = s.geometry;
    list.append(option);
  }
  if (current) list.value = current;
}

async function useStock() {
  const name = $('stock-list').value;
  const error = $('stock-error');
  if (!name) return;
  const r = await api('POST', '/api/stock', { stock: name });
  answered(r, error, (json) => showLabel(json.label));
}

function setView(name) {
  view = name;
  $('label-view').hidden = name !== 'label';
  $('sheet-view').hidden = name !== 'sheet';
  $('view-label').classList.toggle('on', name === 'label');
  $('view-sheet').classList.toggle('on', name === 'sheet');
  if (name === 'sheet') {
    showSheet();
    showPageForm();
    if (!stockList.length) loadStocks();
  }
}

// ---- The selected element ------------------------------------------------------------------

async function select(index) {
  selected = index;
  for (const box of document.querySelectorAll('.box'))
    box.classList.toggle('selected', Number(box.dataset.index) === index);
  $('element-list').value = index === null ? '' : String(index);
  if (index === null) {
    $('editor').hidden = true;
    return;
  }
  const r = await api('GET', '/api/elements/' + index);
  if (r.ok && selected === index) showElement(r.json);
}

function valueText(value) {
  if (value === null || value === undefined) return '';
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

// The position and size are edited above the table, in the user's unit.
const PLACE_PROPERTIES = ['PLeft', 'PTop', 'PWidth', 'PHeight'];

// 0x00BBGGRR, as elements hold colours, and #rrggbb, as a colour picker does.
function colourHex(bgr) {
  const n = Number(bgr) >>> 0;
  const hex = (v) => v.toString(16).padStart(2, '0');
  return '#' + hex(n & 255) + hex((n >> 8) & 255) + hex((n >> 16) & 255);
}
function colourBgr(hex) {
  const n = parseInt(hex.slice(1), 16);
  return ((n & 255) << 16) | (n & 0xff00) | ((n >> 16) & 255);
}

// A property's value as a person reads it: a name, a length in their unit, a colour.
function readable(p, value) {
  if (value === null || value === undefined) return '';
  const named = (p.values || []).find((v) => v.value === value);
  if (named) return named.name;
  if (p.unit === 'twips' && typeof value === 'number') return lengthText(value) + ' ' + units;
  if (p.unit === 'pt' && typeof value === 'number') return value + ' pt';
  if (p.unit === 'degrees' && typeof value === 'number') return value + '°';
  if (p.unit === 'colour') return colourHex(value);
  if (p.type === 'Font' && typeof value === 'object')
    return value.Name + ' ' + value.Size + ' pt' + (value.Bold ? ' bold' : '') +
           (value.Italic ? ' italic' : '');
  return valueText(value);
}

// The field for one property, by what it holds; `send` gets the value to set.
function editorFor(p, send) {
  if (p.type === 'Boolean') {
    const input = document.createElement('input');
    input.type = 'checkbox';
    input.checked = p.value === true;
    input.addEventListener('change', () => send(input.checked, input));
    return input;
  }
  if ((p.values || []).length) {
    const select = document.createElement('select');
    for (const v of p.values) select.append(new Option(v.name, v.value));
    if (!p.values.some((v) => v.value === p.value) && p.value !== null)
      select.append(new Option(String(p.value), p.value)); // a stored value with no name
    select.value = String(p.value);
    select.addEventListener('change', () => send(Number(select.value), select));
    return select;
  }
  if (p.unit === 'colour') {
    const input = document.createElement('input');
    input.type = 'color';
    input.value = colourHex(p.value);
    input.addEventListener('change', () => send(colourBgr(input.value), input));
    return input;
  }
  if (p.type === 'Font') return fontEditor(p, send);
  const input = document.createElement('input');
  input.type = 'text';
  const lengthy = p.unit === 'twips' && NUMBER_TYPES.includes(p.type);
  input.value = lengthy && typeof p.value === 'number' ? lengthText(p.value) : valueText(p.value);
  if (NUMBER_TYPES.includes(p.type)) input.inputMode = 'decimal';
  input.addEventListener('change', () => {
    if (!lengthy) return send(input.value, input);
    const n = numberOf(input.value);
    // Not a number: sent as typed, so the element says in its own words what it takes.
    send(n === null ? input.value : Math.round(n * twipsPerUnit()), input);
  });
  return input;
}

// A font: the family from the installed ones, its size in points, bold and italic.
function fontEditor(p, send) {
  const font = Object.assign({ Name: 'Arial', Size: 12, Bold: false, Italic: false }, p.value || {});
  const box = document.createElement('span');
  box.className = 'font-editor';
  const family = document.createElement('select');
  family.id = 'property-' + p.name;
  family.setAttribute('aria-label', p.name + ' family');
  const names = fonts.includes(font.Name) ? fonts : [font.Name].concat(fonts);
  for (const name of names) family.append(new Option(name, name));
  family.value = font.Name;
  const size = document.createElement('input');
  size.type = 'text';
  size.inputMode = 'decimal';
  size.className = 'font-size';
  size.value = font.Size;
  size.setAttribute('aria-label', p.name + ' size in points');
  const check = (label, key) => {
    const wrap = document.createElement('label');
    const input = document.createElement('input');
    input.type = 'checkbox';
    input.checked = font[key] === true;
    wrap.append(input, ' ' + label);
    input.addEventListener('change', () => send(Object.assign({}, font, { [key]: input.checked }), input));
    return wrap;
  };
  family.addEventListener('change', () => send(Object.assign({}, font, { Name: family.value }), family));
  size.addEventListener('change', () => {
    const n = numberOf(size.value);
    send(Object.assign({}, font, { Size: n === null ? size.value : n }), size);
  });
  box.append(family, size, ' pt ', check('bold', 'Bold'), check('italic', 'Italic'));
  return box;
}

function showElement(element) {
  $('editor').hidden = false;
  $('element-title').textContent = element.name + ' (' + element.class + ')';
  if (document.activeElement !== $('element-name')) $('element-name').value = element.name;
  $('name-error').hidden = true;
  const e = label.elements[element.index];
  $('place-legend').textContent = 'Position and size (' + units + ')';
  $('place-left').value = lengthText(e.left);
  $('place-top').value = lengthText(e.top);
  $('place-width').value = lengthText(e.width);
  $('place-height').value = lengthText(e.height);
  $('place-error').hidden = true;
  if (!(document.activeElement && $('nutrients').contains(document.activeElement)))
    showNutrients(element.index);
  $('forward').disabled = element.index + 1 >= label.elements.length;
  $('backward').disabled = element.index === 0;
  showFindings(element.index);

  const body = $('properties').tBodies[0];
  body.replaceChildren();
  for (const p of element.properties) {
    if (PLACE_PROPERTIES.includes(p.name)) continue;
    const row = body.insertRow();
    row.dataset.property = p.name;
    const nameCell = row.insertCell();
    nameCell.textContent = p.name;
    nameCell.title = p.name + ' (' + p.type + (p.unit ? ', ' + p.unit : '') + ')';
    if (p.description) {
      const about = document.createElement('div');
      about.className = 'about';
      about.textContent = p.description;
      nameCell.append(about);
    }
    const cell = row.insertCell();
    const error = document.createElement('div');
    error.className = 'error';
    error.hidden = true;
    const input = editorFor(p, (value, field) => setProperty(element.index, p, value, field, row));
    const field = input.matches('input, select') ? input : input.querySelector('select');
    if (!field.id) field.id = 'property-' + p.name;
    field.name = p.name;
    cell.append(input, error);
    if (!p.writable) for (const f of cell.querySelectorAll('input, select')) f.disabled = true;
    if (!p.readable && field.placeholder !== undefined) field.placeholder = '(write-only)';
    if (p.unit && p.unit !== 'colour' && !(p.values || []).length && p.type !== 'Font' &&
        p.type !== 'Boolean') {
      const unit = document.createElement('span');
      unit.className = 'unit';
      unit.textContent = p.unit === 'twips' ? units : p.unit === 'degrees' ? '°' : p.unit;
      cell.insertBefore(unit, error);
    }
    const defaultCell = row.insertCell();
    defaultCell.textContent = readable(p, p.default);
    defaultCell.title = defaultCell.textContent;
  }
}

// ---- A nutrition panel's values --------------------------------------------------------

const NUTRIENT_PANELS = ['NutriBox', 'RDI', 'USNF'];

async function showNutrients(index) {
  const form = $('nutrients');
  const e = label.elements[index];
  if (!e || !NUTRIENT_PANELS.includes(e.class)) {
    form.hidden = true;
    return;
  }
  const r = await api('GET', '/api/elements/' + index + '/nutrients');
  if (!r.ok || selected !== index) return;
  fillNutrients(index, r.json);
}

function fillNutrients(index, nutrients) {
  const form = $('nutrients');
  form.hidden = false;
  $('nutrients-error').hidden = true;
  const fields = $('nutrient-fields');
  fields.replaceChildren();
  for (const key of nutrients.keys) {
    const row = document.createElement('label');
    row.className = 'nutrient';
    const value = nutrients.values[key.name];
    let input;
    if (key.unit === 'yes/no') {
      input = document.createElement('input');
      input.type = 'checkbox';
      input.checked = value === true;
    } else {
      input = document.createElement('input');
      input.type = 'text';
      if (key.unit !== 'text') input.inputMode = 'decimal';
      input.value = value === undefined || value === null ? '' : String(value);
    }
    input.id = 'nutrient-' + key.name;
    input.dataset.key = key.name;
    input.dataset.unit = key.unit;
    input.addEventListener('change', () => sendNutrients(index));
    const name = document.createElement('span');
    name.textContent = key.name.replace(/_(mg|mcg|g|kj|kcal)$/, '').replace(/_/g, ' ');
    const unit = document.createElement('span');
    unit.className = 'unit';
    unit.textContent = key.unit === 'text' || key.unit === 'yes/no' ? '' : key.unit;
    row.append(name, input, unit);
    fields.append(row);
  }
}

// Every field as the panel takes it: numbers as numbers, empty fields left out.
async function sendNutrients(index) {
  const values = {};
  const error = $('nutrients-error');
  for (const input of $('nutrient-fields').querySelectorAll('input')) {
    input.removeAttribute('aria-invalid');
    const key = input.dataset.key;
    if (input.type === 'checkbox') {
      if (input.checked) values[key] = true;
      continue;
    }
    const text = input.value.trim();
    if (text === '') continue;
    if (input.dataset.unit === 'text') {
      values[key] = text;
      continue;
    }
    const n = numberOf(text.replace(',', '.'));
    if (n === null) {
      input.setAttribute('aria-invalid', 'true');
      error.textContent = key + ' takes a number; nothing was changed';
      error.hidden = false;
      return;
    }
    values[key] = n;
  }
  const r = await api('POST', '/api/elements/' + index + '/nutrients', { values });
  answered(r, error, applyChange); // a refusal in the panel's own words
}

// smmain check's findings: beside the element they concern, or under the label.
function showFindings(index) {
  fillFindings($('findings'), (label.elements[index] || {}).findings);
}

function fillFindings(list, findings) {
  list.replaceChildren();
  for (const f of findings || []) {
    const item = document.createElement('li');
    item.className = f.verdict.toLowerCase();
    item.textContent = f.verdict + ' ' + f.text;
    list.append(item);
  }
}

async function setProperty(index, p, value, input, row) {
  const error = row.querySelector('.error');
  const refuse = (message) => {
    // The value stays as typed so it can be put right.
    error.textContent = message;
    error.hidden = false;
    input.classList.add('refused');
    input.setAttribute('aria-invalid', 'true');
  };
  // An empty field is no number (the element would read it as 0); other text goes to the
  // element, which says in its own words what it takes.
  if (NUMBER_TYPES.includes(p.type) && String(value).trim() === '') {
    refuse(p.name + ' takes a number; an empty field changes nothing');
    return;
  }
  const r = await api('POST', '/api/elements/' + index + '/property', { name: p.name, value });
  if (r.ok) applyChange(r.json);
  else if (!serverGone(r)) refuse(r.json.error); // the element's own words
}

function applyChange(answer) {
  showLabel(answer.label);
  if (answer.element && answer.element.index === selected) showElement(answer.element);
}

// Only the field typed into changes: the others keep their twips exactly.
async function placeFromFields(event) {
  if (selected === null) return;
  const error = $('place-error');
  const e = label.elements[selected];
  const place = { left: e.left, top: e.top, width: e.width, height: e.height, exact: true };
  for (const [key, id, name] of [['left', 'place-left', 'Left'], ['top', 'place-top', 'Top'],
                                 ['width', 'place-width', 'Width'],
                                 ['height', 'place-height', 'Height']]) {
    const field = $(id);
    // A number input holds '' for text that is not a number: refused, never taken as 0.
    const mmValue = numberOf(field.value);
    if (mmValue === null || (field.validity && field.validity.badInput)) {
      error.textContent = name + ' takes a number of ' + (units === 'in' ? 'inches' : 'millimetres') +
        '; nothing was changed';
      error.hidden = false;
      field.setAttribute('aria-invalid', 'true');
      return;
    }
    field.removeAttribute('aria-invalid');
    if (event && event.target === field) place[key] = mmValue * twipsPerUnit();
  }
  await sendPlace(selected, place);
}

// ---- The designer: adding, copying, ordering, removing, undoing ---------------------------

function showPalette(classes) {
  const palette = $('palette-classes');
  palette.replaceChildren();
  for (const name of classes) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = name;
    button.id = 'add-' + name;
    button.draggable = true;
    button.title = 'Add a ' + name + ' at a free spot, or drag it onto the label';
    button.addEventListener('click', () => addElement({ class: name }));
    button.addEventListener('dragstart', (event) => {
      event.dataTransfer.setData('text/x-smmain-class', name);
      event.dataTransfer.effectAllowed = 'copy';
    });
    palette.append(button);
  }
}

async function addElement(request) {
  const r = await api('POST', '/api/elements', request);
  answered(r, $('palette-error'), (json) => {
    applyChange(json);
    select(json.element.index);
  });
}

// A change of the label's elements that answers with the label, and maybe an element to select.
async function designerStep(path, body, selectAfter) {
  const r = await api('POST', path, body || {});
  if (!r.ok) {
    if (!serverGone(r) && r.status !== 409) window.alert(r.json.error);
    return;
  }
  showLabel(r.json.label);
  if (selectAfter === 'answer' && r.json.element) select(r.json.element.index);
  else if (typeof selectAfter === 'number') select(selectAfter);
  else if (selected !== null) select(selected < label.elements.length ? selected : null);
}

const undo = () => designerStep('/api/undo');
const redo = () => designerStep('/api/redo');

function nudge(dx, dy) {
  const e = label.elements[selected];
  sendPlace(selected, { left: e.left + dx, top: e.top + dy, exact: true });
}

// Keys act on the label, not on a field being typed into.
function typing(target) {
  return target && (target.matches('input, select, textarea') || target.isContentEditable);
}

document.addEventListener('keydown', (event) => {
  if (typing(event.target) || !label) return;
  const key = event.key.toLowerCase();
  if ((event.ctrlKey || event.metaKey) && key === 'z') {
    event.preventDefault();
    if (event.shiftKey) redo();
    else undo();
    return;
  }
  if ((event.ctrlKey || event.metaKey) && key === 'y') {
    event.preventDefault();
    redo();
    return;
  }
  if (selected === null) return;
  const step = (event.shiftKey ? 1 : 0.1) * TWIPS_PER_MM;
  const moves = { arrowleft: [-step, 0], arrowright: [step, 0], arrowup: [0, -step],
                  arrowdown: [0, step] };
  if (moves[key]) {
    event.preventDefault();
    nudge(...moves[key]);
  } else if (key === 'delete') {
    event.preventDefault();
    designerStep('/api/elements/' + selected + '/remove');
  }
});

// ---- Product data: the label as a row fills it ------------------------------------------

function showData(d) {
  const select = $('data-file');
  select.replaceChildren(new Option('(none: the label as written)', ''));
  for (const name of d.files) select.append(new Option(name, name));
  select.value = d.file || '';
  $('data-rows').hidden = !d.file;
  // With data, a run prints each chosen row: the quantity is per row.
  $('print-rows-label').hidden = !d.file;
  $('print-quantity-label').firstChild.textContent = d.file ? 'Labels per row ' : 'Labels ';
  $('data-row').value = d.row || 1;
  $('data-count').textContent = d.rows === undefined ? '' :
    'of ' + d.rows + (d.rows >= 100000 ? '+' : '') + ' rows';
  const table = $('data-values');
  table.replaceChildren();
  if (d.columns && d.values) {
    for (let i = 0; i < d.columns.length; ++i) {
      const row = table.insertRow();
      row.insertCell().textContent = d.columns[i];
      row.insertCell().textContent = d.values[i];
    }
  }
  const error = $('data-error');
  error.hidden = !d.problem;
  error.textContent = d.problem || '';
}

async function loadData() {
  const r = await api('GET', '/api/data');
  if (r.ok) showData(r.json);
}

async function previewRow(file, row) {
  const r = await api('POST', '/api/data', { file, row: file ? row : 0 });
  // A row's own problem is shown; the label stays as it was.
  if (answered(r, $('data-error'), showData)) await refresh();
}

function stepRow(by) {
  const row = Math.max(1, (numberOf($('data-row').value) || 1) + by);
  previewRow($('data-file').value, row);
}

// ---- Printing the file as saved --------------------------------------------------------

async function openPrint() {
  const bar = $('print-bar');
  bar.hidden = !bar.hidden;
  if (bar.hidden) return;
  const r = await api('GET', '/api/printers');
  if (!r.ok) return;
  const select = $('print-printer');
  select.replaceChildren(new Option('(the label file\'s)', ''));
  for (const p of r.json.printers)
    select.append(new Option(p.name + ' - ' + p.format + ', ' + p.dpi + ' dpi', p.name));
}

async function startPrint() {
  const result = $('print-result');
  const quantity = numberOf($('print-quantity').value);
  if (quantity === null || !Number.isInteger(quantity)) {
    result.textContent = 'Labels takes a whole number';
    result.className = 'print-result failed';
    return;
  }
  const request = { printer: $('print-printer').value, quantity };
  if (!$('print-rows-label').hidden && $('print-rows').value.trim())
    request.rows = $('print-rows').value.trim();
  const r = await api('POST', '/api/print', request);
  if (!r.ok) {
    if (!serverGone(r)) {
      result.textContent = r.json.error;
      result.className = 'print-result failed';
    }
    return;
  }
  $('print-start').disabled = true;
  result.textContent = 'Printing…';
  result.className = 'print-result';
  watchPrint();
}

// The run's own words when it ends: what it printed, or why it refused or stopped.
async function watchPrint() {
  const r = await api('GET', '/api/print');
  if (!r.ok) return;
  if (r.json.running) {
    setTimeout(watchPrint, 500);
    return;
  }
  $('print-start').disabled = false;
  const result = $('print-result');
  result.textContent = (r.json.output || '').trim() || ('smmain print ended with exit code ' +
                                                        r.json.exitCode);
  result.className = 'print-result ' + (r.json.exitCode === 0 ? 'done' : 'failed');
}

// ---- Saving and the file on disk -----------------------------------------------------------

function versionText(value) {
  return value === null || value === undefined ? '(none)' : JSON.stringify(value);
}

async function save() {
  let r;
  try {
    r = await api('POST', '/api/save', { overNewer: false });
    if (r.status === 409) {
      showState(r.json.state);
      const both = (r.json.conflicts || []).map((c) =>
        c.value + ': this page has ' + versionText(c.page) + ', the file has ' +
        versionText(c.disk)).join('\n');
      if (!window.confirm(r.json.error + ':\n\n' + both + '\n\nSave this page\'s values over ' +
                          'the file\'s? Everything else the file holds now is kept.'))
        return;
      r = await api('POST', '/api/save', { overNewer: true });
    }
  } catch (e) {
    window.alert('Not saved: smmain serve cannot be reached (it has stopped).');
    return;
  }
  if (r.ok) showLabel(r.json);
  else if (!serverGone(r)) window.alert('Not saved: ' + r.json.error);
}

async function reload() {
  if (label.unsaved && !window.confirm('Drop the unsaved changes and load the file from disk?'))
    return;
  const r = await api('POST', '/api/reload', {});
  if (r.ok) {
    showLabel(r.json);
    if (selected !== null) select(selected);
  } else {
    await refresh();
  }
}

async function refresh() {
  const r = await api('GET', '/api/label');
  if (!r.ok) return;
  showLabel(r.json);
  // An edit in progress is not overwritten.
  const editing = document.activeElement && $('editor').contains(document.activeElement);
  if (selected !== null && !editing) select(selected);
}

// Another program (an editor, a print run advancing the counters) may change the file.
async function poll() {
  try {
    const r = await api('GET', '/api/state');
    if (!r.ok) serverGone(r);
    if (r.ok && label) showState(r.json);
    if (r.ok && label && !serverLost && r.json.revision !== label.revision) await refresh();
  } catch (e) {
    if (!serverLost) {
      $('status').textContent = 'The server has stopped';
      $('status').className = 'status gone';
    }
  }
  setTimeout(poll, 700);
}

// ---- Start ---------------------------------------------------------------------------------

$('element-list').addEventListener('change', (event) =>
  select(event.target.value === '' ? null : Number(event.target.value)));
for (const id of ['place-left', 'place-top', 'place-width', 'place-height'])
  $(id).addEventListener('change', placeFromFields);
$('save').addEventListener('click', save);
$('reload').addEventListener('click', reload);
$('banner-load').addEventListener('click', reload);
$('view-label').addEventListener('click', () => setView('label'));
$('view-sheet').addEventListener('click', () => setView('sheet'));
$('zoom').addEventListener('change', (event) => {
  zoom = Number(event.target.value);
  showLabel(label);
});
$('canvas').addEventListener('pointerdown', (event) => {
  if (event.target === $('preview')) select(null);
});

$('data-file').addEventListener('change', (event) => previewRow(event.target.value, 1));
$('data-row').addEventListener('change', () => stepRow(0));
$('data-prev').addEventListener('click', () => stepRow(-1));
$('data-next').addEventListener('click', () => stepRow(1));
$('stock-search').addEventListener('input', () => showStocks(null));
$('stock-use').addEventListener('click', useStock);
$('stock-list').addEventListener('dblclick', useStock);
$('print-open').addEventListener('click', openPrint);
$('print-close').addEventListener('click', () => { $('print-bar').hidden = true; });
$('print-start').addEventListener('click', startPrint);
$('element-name').addEventListener('change', async () => {
  const r = await api('POST', '/api/elements/' + selected + '/name', { name: $('element-name').value.trim() });
  answered(r, $('name-error'), applyChange);
});
$('undo').addEventListener('click', undo);
$('redo').addEventListener('click', redo);
$('duplicate').addEventListener('click', () =>
  designerStep('/api/elements/' + selected + '/duplicate', {}, 'answer'));
$('remove').addEventListener('click', () => designerStep('/api/elements/' + selected + '/remove'));
$('forward').addEventListener('click', () =>
  designerStep('/api/elements/' + selected + '/order', { to: selected + 1 }, 'answer'));
$('backward').addEventListener('click', () =>
  designerStep('/api/elements/' + selected + '/order', { to: selected - 1 }, 'answer'));
$('units').value = units;
$('units').addEventListener('change', (event) => {
  units = event.target.value;
  localStorage.setItem('smmain-units', units);
  showRulers();
  if (selected !== null) select(selected);
});
// A class dropped on the label is added where it was dropped.
$('canvas').addEventListener('dragover', (event) => {
  if (event.dataTransfer.types.includes('text/x-smmain-class')) event.preventDefault();
});
$('canvas').addEventListener('drop', (event) => {
  const name = event.dataTransfer.getData('text/x-smmain-class');
  if (!name) return;
  event.preventDefault();
  const bounds = $('canvas').getBoundingClientRect();
  const twips = (d) => d / zoom / CSS_DPI * TWIPS_PER_INCH;
  addElement({ class: name, left: snapped(twips(event.clientX - bounds.left), -1, 'x'),
               top: snapped(twips(event.clientY - bounds.top), -1, 'y') });
});
// Closing the tab drops its unsaved edits on the server too: no other tab saves them.
window.addEventListener('pagehide', () => {
  fetch('/api/close', { method: 'POST', keepalive: true, headers: { 'X-Session-Token': token } });
});

// The polling starts whatever becomes of the first requests: a server stopped meanwhile is
// noticed by it.
async function start() {
  try {
    await refresh();
    const [classes, families] = await Promise.all([api('GET', '/api/classes'),
                                                   api('GET', '/api/fonts')]);
    if (families.ok) fonts = families.json.families;
    if (classes.ok) showPalette(classes.json.elements);
    await loadData();
  } finally {
    poll();
  }
}

start();
