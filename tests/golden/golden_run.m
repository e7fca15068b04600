function [names, values] = golden_run(g)
  % [NAMES, VALUES] = GOLDEN_RUN(G) runs the golden case G (read by GOLDEN_READ, or made by
  % MAKE_GOLDEN_FILES) and returns its results, the entries whose names start with "out_",
  % as GOLDEN_WRITE writes them. tests/python/test_golden.py runs the same cases.
  switch g.kind
    case 'run'
      opts = parse_options(g.options);
      if strcmp(opts.order, 'given')
        opts.order = g.order;
      end
      if isfield(g, 'V')
        opts.V = g.V;
      end
      if isfield(g, 'init')
        opts.init = g.init;
      end
      [l, info] = multiscale_labeling(g.U, g.W, opts);
      lv = info.levels;
      records = [[lv.cycle]', [lv.level]', [lv.nodes]', [lv.coarseNodes]', ...
                 [lv.interpolationEntries]', [lv.energyIn]', [lv.preSweeps]', ...
                 [lv.energyCarried]', [lv.energyBefore]', [lv.energyAfter]', [lv.sweeps]', ...
                 info.visits(:, 3:4)];
      names = {'out_labels', 'out_energy', 'out_energyStart', 'out_cycles', 'out_levels', 'out_trace'};
      values = {l, info.energy, info.energyStart, info.cycles, records, info.trace};
    case 'icm'
      V = [];
      if isfield(g, 'V')
        V = g.V;
      end
      [l, sweeps, energies] = icm_sweeps(g.U, g.W, g.init, g.maxSweeps, V);
      names = {'out_labels', 'out_sweeps', 'out_energies'};
      values = {l, sweeps, energies};
    case 'energy'
      if isfield(g, 'V')
        [e, d, p] = labeling_energy(g.U, g.W, g.labels, g.V);
      else
        [e, d, p] = labeling_energy(g.U, g.W, g.labels);
      end
      names = {'out_energy'};
      values = {[e, d, p]};
    case 'grid_couplings'
      if isfield(g, 'img')
        W = grid_couplings(g.img_size, g.connectivity, g.weight, image_of(g), g.sigma);
      else
        W = grid_couplings(g.img_size, g.connectivity, g.weight);
      end
      names = {'out_W'};
      values = {W};
    case 'image_unary_costs'
      names = {'out_U'};
      values = {image_unary_costs(image_of(g), g.levels, g.sigma)};
    case 'image_levels'
      [levels, l] = image_levels(image_of(g), g.k);
      names = {'out_levels', 'out_labels'};
      values = {levels, l};
    case 'stereo_unary_costs'
      sz = g.img_size;
      left = reshape(g.left, sz);
      right = reshape(g.right, sz);
      outside = 'nearest';
      if isfield(g, 'outside')
        outside = g.outside;
      end
      names = {'out_U'};
      values = {stereo_unary_costs(left, right, g.disparities, 'cost', g.cost, ...
                                   'truncation', g.truncation, 'outside', outside)};
    case 'pair_cost_matrix'
      names = {'out_V'};
      values = {pair_cost_matrix(g.pair_kind, g.L, 'weight', g.weight, 'truncation', g.truncation)};
  end
end

function img = image_of(g)
  % The image: stored (img, its pixels in column order, and img_size), or made by the
  % formula mod(a * r + b * c, m) / m of its row and column counted from 0 (formula
  % [a b m], so that a large image needs no storing).
  if isfield(g, 'img')
    img = reshape(g.img, g.img_size);
  else
    [c, r] = meshgrid(0:g.img_size(2) - 1, 0:g.img_size(1) - 1);
    img = mod(g.formula(1) * r + g.formula(2) * c, g.formula(3)) / g.formula(3);
  end
end

function opts = parse_options(text)
  % "name value name value ...": numbers, or the order's name.
  parts = strsplit(strtrim(text));
  opts = struct();
  for k = 1:2:numel(parts)
    value = str2double(parts{k + 1});
    if isnan(value)
      value = parts{k + 1};
    end
    opts.(parts{k}) = value;
  end
  opts.trace = logical(opts.trace);
end
