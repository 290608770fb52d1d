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

const $ = (id) => document.getElementById(id);

function px(twips) {
  return twips / TWIPS_PER_INCH * CSS_DPI * zoom;
}

function mm(twips) {
  return (twips / TWIPS_PER_MM).toFixed(1);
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
    loseServer('smmain serve was restarted since this page was loaded: reload the page to ' +
               'edit again (changes made here since the last save are not on the server).');
    return true;
  }
  return false;
}

async function api(method, path, body) {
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
  if (view === 'sheet') showSheet();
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
      place.width = Math.max(0, e.width + twips(dx));
      place.height = Math.max(0, e.height + twips(dy));
    } else {
      place.left = e.left + twips(dx);
      place.top = e.top + twips(dy);
    }
    await sendPlace(e.index, place);
  };
  box.addEventListener('pointerup', finish);
  box.addEventListener('pointercancel', () => {
    start = null;
    placeBox(box, e);
  });
}

async function sendPlace(index, place) {
  const r = await api('POST', '/api/elements/' + index + '/place', place);
  const error = $('place-error');
  if (r.ok) {
    error.hidden = true;
    applyChange(r.json);
  } else if (!serverGone(r)) {
    error.textContent = r.json.error;
    error.hidden = false;
    await refresh();
  }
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

function setView(name) {
  view = name;
  $('label-view').hidden = name !== 'label';
  $('sheet-view').hidden = name !== 'sheet';
  $('view-label').classList.toggle('on', name === 'label');
  $('view-sheet').classList.toggle('on', name === 'sheet');
  if (name === 'sheet') showSheet();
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

function showElement(element) {
  $('editor').hidden = false;
  $('element-title').textContent = element.name + ' (' + element.class + ')';
  const e = label.elements[element.index];
  $('place-left').value = mm(e.left);
  $('place-top').value = mm(e.top);
  $('place-width').value = mm(e.width);
  $('place-height').value = mm(e.height);
  $('place-error').hidden = true;
  showFindings(element.index);

  const body = $('properties').tBodies[0];
  body.replaceChildren();
  for (const p of element.properties) {
    const row = body.insertRow();
    row.dataset.property = p.name;
    const nameCell = row.insertCell();
    nameCell.textContent = p.name;
    nameCell.title = p.name;
    row.insertCell().textContent = p.type;
    const cell = row.insertCell();
    let input;
    if (p.type === 'Boolean') {
      input = document.createElement('input');
      input.type = 'checkbox';
      input.checked = p.value === true;
    } else {
      input = document.createElement('input');
      input.type = 'text';
      input.value = valueText(p.value);
    }
    input.name = p.name;
    input.id = 'property-' + p.name;
    input.disabled = !p.writable;
    if (!p.readable) input.placeholder = '(write-only)';
    input.addEventListener('change', () => setProperty(element.index, p, input, row));
    cell.append(input);
    const error = document.createElement('div');
    error.className = 'error';
    error.hidden = true;
    cell.append(error);
    const defaultCell = row.insertCell();
    defaultCell.textContent = valueText(p.default);
    defaultCell.title = defaultCell.textContent;
  }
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

async function setProperty(index, p, input, row) {
  let value;
  if (p.type === 'Boolean') {
    value = input.checked;
  } else if (p.type === 'Font') {
    try {
      value = JSON.parse(input.value);
    } catch (e) {
      value = input.value;
    }
  } else {
    value = input.value;
  }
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

async function placeFromFields() {
  if (selected === null) return;
  const error = $('place-error');
  const place = {};
  for (const [key, id, name] of [['left', 'place-left', 'Left'], ['top', 'place-top', 'Top'],
                                 ['width', 'place-width', 'Width'],
                                 ['height', 'place-height', 'Height']]) {
    const field = $(id);
    // A number input holds '' for text that is not a number: refused, never taken as 0.
    const mmValue = numberOf(field.value);
    if (mmValue === null || (field.validity && field.validity.badInput)) {
      error.textContent = name + ' takes a number of millimetres; nothing was changed';
      error.hidden = false;
      field.setAttribute('aria-invalid', 'true');
      return;
    }
    field.removeAttribute('aria-invalid');
    place[key] = mmValue * TWIPS_PER_MM;
  }
  await sendPlace(selected, place);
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

refresh().then(poll);
