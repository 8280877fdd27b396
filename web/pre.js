// The page's side of the game in the browser: the command line from the page's address, the data
// folder kept in IndexedDB, and sound once the player has touched the page.

// When the page's script began to run (the browser test checks that the game's code was asked for
// before).
Module['packwardenScriptRan'] = performance.now();

// "?seed=3&autoplay" is "--seed 3 --autoplay". A link is anyone's to make, so it carries only the
// options that choose how the game plays; an option that names a file (a report, a recording, a
// screenshot, another data or content folder) could write over the player's save, and is dropped.
var packwardenLinkOptions = ['seed', 'autoplay', 'frames', 'stress', 'headless', 'ads', 'ad-seconds',
                             'report-every', 'log-level', 'targets', 'gallery', 'debug-ui'];
Module['arguments'] = (function () {
  var args = [];
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    if (packwardenLinkOptions.indexOf(key) < 0) {
      console.warn('packwarden: "' + key + '" in the address is not an option a link may give; ' +
                   'it is left out');
      return;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

// One tab plays at a time: two would each write their own game over the other's save. The first
// holds a lock while its page lives; another tab says the game is open elsewhere and waits, without
// reading or writing anything, until that tab is closed (a reload waits the moment the old page
// takes to go). Without locks (a page served over plain http), tabs ask each other on a channel.
function packwardenHoldTheGame(play) {
  var name = 'packwarden-game';
  var forever = function () { return new Promise(function () {}); };
  var elsewhere = function () {
    if (Module['packwardenOpenElsewhere']) Module['packwardenOpenElsewhere']();
  };
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request(name, { ifAvailable: true }, function (lock) {
      if (lock) {
        play();
        return forever();
      }
      elsewhere();
      return navigator.locks.request(name, function () {
        if (Module['packwardenOpenHere']) Module['packwardenOpenHere']();
        play();
        return forever();
      });
    });
    return;
  }
  if (typeof BroadcastChannel !== 'function') {
    play();
    return;
  }
  var channel = new BroadcastChannel(name);
  var playing = false;
  var answered = false;
  channel.onmessage = function (e) {
    if (e.data === 'who plays?' && playing) channel.postMessage('I play');
    if (e.data === 'I play') answered = true;
  };
  channel.postMessage('who plays?');
  setTimeout(function () {
    if (answered) {
      elsewhere();  // a reload once the other tab is closed plays here
      return;
    }
    playing = true;
    play();
  }, 300);
}

// The game keeps its data in /data (engine/core/storage.cpp). It is read from IndexedDB before
// the game starts and written back after every save and whenever the page is hidden or left: a
// phone closes a tab without warning.
var packwardenStored = null;  // path -> time of the copy in IndexedDB, once it has been read
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('packwarden-data');
  // Read only once this tab holds the game: the tab before it has then stored its last save.
  packwardenHoldTheGame(function () {
    FS.syncfs(true, function (err) {
      if (err) console.error('packwarden: the saved data could not be read from IndexedDB: ' + err);
      // After a failed read nothing there is known: the game's files are still stored, and
      // nothing there is deleted.
      packwardenStored = err ? {} : packwardenLocalFiles();
      removeRunDependency('packwarden-data');
    });
  });
});

function packwardenLocalFiles() {
  var files = {};
  IDBFS.getLocalSet({ mountpoint: '/data' }, function (err, set) {
    if (err) throw err;
    Object.keys(set.entries).forEach(function (path) {
      files[path] = set.entries[path].timestamp.getTime();
    });
  });
  return files;
}

// What changed since the last copy goes to IndexedDB in one transaction, asked for whole and
// committed at once, before this call returns. A page being left may be kept frozen in the
// browser's back-forward cache (WebKit keeps it so) from the moment it has left: a copy that
// still had to read IndexedDB first, or wait for the page to take its answers, would stay open
// there for ever, and the next page could never read the data folder.
Module['packwardenSyncData'] = function () {
  var db = IDBFS.dbs['/data'];
  if (!db || !packwardenStored) return;
  try {
    var now = packwardenLocalFiles();
    var known = packwardenStored;
    var changed = Object.keys(now).filter(function (p) { return known[p] !== now[p]; });
    var gone = Object.keys(known).filter(function (p) { return !(p in now); });
    if (changed.length === 0 && gone.length === 0) return;
    var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    // Folders before the files in them, files before the folders they leave.
    changed.sort().forEach(function (path) {
      IDBFS.loadLocalEntry(path, function (err, entry) {
        if (err) throw err;
        store.put(entry, path);
      });
    });
    gone.sort().reverse().forEach(function (path) { store.delete(path); });
    transaction.oncomplete = function () {
      changed.forEach(function (p) { known[p] = now[p]; });
      gone.forEach(function (p) { delete known[p]; });
      console.log('packwarden: data stored in IndexedDB');
    };
    transaction.onerror = function (e) {
      console.error('packwarden: the data could not be stored in IndexedDB: ' + transaction.error);
      e.preventDefault();
    };
    if (transaction.commit) transaction.commit();
  } catch (e) {
    console.error('packwarden: the data could not be stored in IndexedDB: ' + e);
  }
};

(function () {
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module['packwardenSyncData']();
  });
  window.addEventListener('pagehide', function () { Module['packwardenSyncData'](); });
  // A page brought back from the back-forward cache gave up the game while it was away (another
  // tab may have taken it and saved since): it starts again, from the data as it is now.
  window.addEventListener('pageshow', function (e) {
    if (e.persisted) window.location.reload();
  });
})();

// Browsers start sound only after a touch, a click or a key; SDL opens its audio context at start,
// so it waits suspended until then.
(function () {
  function resume() {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resume, { capture: true, passive: true });
  });
})();

// The canvas's WebGL context, made once the browser has set up its side of WebGL (web/shell.html)
// or when the game first asks for it, whichever comes first: the page goes on with the game's
// start-up meanwhile. The game's renderer gets this one (asked with SDL's own attributes: no
// alpha, a depth buffer, no stencil, no antialiasing).
(function () {
  var canvas = Module['canvas'];
  var getContext = canvas.getContext.bind(canvas);
  var made = false;
  var make = function () {
    if (made) return;
    made = true;
    var gl = null;
    try {
      gl = getContext('webgl', { alpha: false, depth: true, stencil: false, antialias: false });
    } catch (e) {}
    if (gl) packwardenCheckFramebuffersOnce(gl);
  };
  canvas.getContext = function () {
    make();
    return getContext.apply(null, arguments);
  };
  if (Module['packwardenGpuReady']) Module['packwardenGpuReady'].then(make);
  else setTimeout(make, 0);
})();

// SDL makes the page's audio context as it opens the sound device, which holds the page for a
// while in Chromium: made here, while the files download, SDL takes this one. It waits suspended
// for the player's first touch either way. It runs at the rate our clips are recorded at, which
// SDL then mixes at: the browser resamples the mix as it plays, instead of the game converting
// every clip (the music most of all) before its first frame.
var packwardenClipRate = 22050;
setTimeout(function () {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context || (Module['SDL2'] && Module['SDL2'].audioContext)) return;
  var context = null;
  try {
    context = new Context({ sampleRate: packwardenClipRate });
  } catch (e) {
    try {
      context = new Context();  // a browser that plays at its own rate only
    } catch (e2) {}
  }
  if (!context) return;
  Module['SDL2'] = Module['SDL2'] || {};
  Module['SDL2'].audioContext = context;
}, 0);

// SDL asks whether the game's canvas texture is complete as a framebuffer each time it draws
// into it, every frame, and the browser answers that only once the GPU has done all the work
// asked before: the page waited there for the GPU, most of its frame time, and the slowest
// frames were the ones that waited longest. A framebuffer found complete stays so while it keeps
// the same attachments and none of them is remade or deleted. One kind is complete by the rules of
// WebGL itself and is not asked even once (the first answer waited for all the start-up's work):
// the one whose only attachment is the colour attachment, level 0 of a texture made RGBA with
// unsigned bytes and a size, which is what SDL draws the game's canvas into.
function packwardenCheckFramebuffersOnce(gl) {
  var bound = null;              // the framebuffer bound
  var attachments = new Map();   // framebuffer -> { attachment point: texture or renderbuffer }
  var complete = new Set();      // framebuffers found complete since their attachments last changed
  var rgba = new Set();          // textures whose level 0 is RGBA, unsigned bytes, with a size
  var levelZero = new Map();     // framebuffer -> whether its colour texture is attached at level 0
  var most = 0;
  var largest = function () {
    return most || (most = Math.min(gl.getParameter(gl.MAX_TEXTURE_SIZE),
                                    gl.getParameter(gl.MAX_RENDERBUFFER_SIZE)));
  };
  var unit = gl.TEXTURE0;
  var textures = {};             // texture unit -> the 2D texture bound there
  var renderbuffer = null;
  var before = function (name, fn) {
    var original = gl[name].bind(gl);
    gl[name] = function () {
      fn.apply(null, arguments);
      return original.apply(null, arguments);
    };
  };
  // The framebuffers that have `object` attached are to be asked again.
  var changed = function (object) {
    if (!object) return;
    attachments.forEach(function (list, fb) {
      for (var point in list) if (list[point] === object) complete.delete(fb);
    });
  };
  var attach = function (point, object) {
    if (!bound) return;
    var list = attachments.get(bound) || {};
    if (list[point] !== object) complete.delete(bound);
    list[point] = object;
    attachments.set(bound, list);
  };
  before('bindFramebuffer', function (target, fb) { bound = fb; });
  before('framebufferTexture2D', function (target, point, textarget, texture, level) {
    attach(point, texture);
    if (bound && point === gl.COLOR_ATTACHMENT0)
      levelZero.set(bound, textarget === gl.TEXTURE_2D && level === 0);
  });
  before('framebufferRenderbuffer', function (target, point, rbtarget, rb) { attach(point, rb); });
  before('activeTexture', function (u) { unit = u; });
  before('bindTexture', function (target, texture) {
    if (target === gl.TEXTURE_2D) textures[unit] = texture;
  });
  before('bindRenderbuffer', function (target, rb) { renderbuffer = rb; });
  before('texImage2D', function (target, level, internal, width, height, border, format, type) {
    var texture = textures[unit];
    changed(texture);
    if (target !== gl.TEXTURE_2D || level !== 0 || !texture) return;
    // The form with the pixels' size and format given; any other leaves the texture to be asked.
    if (arguments.length >= 9 && internal === gl.RGBA && format === gl.RGBA &&
        type === gl.UNSIGNED_BYTE && width > 0 && height > 0 &&
        width <= largest() && height <= largest())
      rgba.add(texture);
    else
      rgba.delete(texture);
  });
  before('copyTexImage2D', function () {
    changed(textures[unit]);
    rgba.delete(textures[unit]);
  });
  before('renderbufferStorage', function () { changed(renderbuffer); });
  before('deleteTexture', function (texture) {
    changed(texture);
    rgba.delete(texture);
  });
  before('deleteRenderbuffer', changed);
  before('deleteFramebuffer', function (fb) {
    attachments.delete(fb);
    complete.delete(fb);
  });
  var check = gl.checkFramebufferStatus.bind(gl);
  var renderable = function (fb) {
    var list = attachments.get(fb) || {};
    var points = Object.keys(list).filter(function (p) { return list[p]; });
    return points.length === 1 && Number(points[0]) === gl.COLOR_ATTACHMENT0 &&
           levelZero.get(fb) === true && rgba.has(list[points[0]]);
  };
  gl.checkFramebufferStatus = function (target) {
    if (bound && complete.has(bound)) return gl.FRAMEBUFFER_COMPLETE;
    if (bound && renderable(bound)) {
      complete.add(bound);
      return gl.FRAMEBUFFER_COMPLETE;
    }
    var status = check(target);
    if (bound && status === gl.FRAMEBUFFER_COMPLETE) complete.add(bound);
    return status;
  };
}
